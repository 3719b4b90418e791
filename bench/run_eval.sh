#!/bin/sh
# Evaluation speed: builds the Release benchmark program bench_eval and runs it
# over the positions of tests/data/perft.epd.
#   bench/run_eval.sh [rounds]    rounds: evaluations per position and run (20000)
# BUILD_DIR chooses the build folder (default: build-bench in the source tree);
# VELTA_NATIVE=ON tunes the build for this machine.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELTA_NATIVE="${VELTA_NATIVE:-OFF}" -DVELTA_TESTS=OFF >/dev/null
cmake --build "$build" -j4 --target bench_eval >/dev/null
exec "$build/bench/bench_eval" "$root/tests/data/perft.epd" "$@"
