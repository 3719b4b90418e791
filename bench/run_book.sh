#!/bin/sh
# Book benchmark: builds the Release benchmark program bench_book and runs it:
# import speed (games per second), memory per book entry and probe speed.
#
#   bench/run_book.sh GAME_FILE [MAXPLY]
#
# GAME_FILE is a PGN file, the larger the better (the reference figures in
# README.md come from the 34,700 games of 8moves_v3.pgn); MAXPLY the half-moves
# imported per game (20). BUILD_DIR chooses the build folder (default:
# build-bench in the source tree); VELTA_NATIVE=ON tunes the build for this
# machine (every bench script sets that option each time, so that one
# script's choice never carries over into another's figures).
set -e
SRC=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: bench/run_book.sh GAME_FILE [MAXPLY]" >&2
  exit 2
fi
GAMES=$1
MAXPLY=${2:-20}
BUILD=${BUILD_DIR:-$SRC/build-bench}
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELTA_NATIVE="${VELTA_NATIVE:-OFF}" -DVELTA_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j4 --target bench_book >/dev/null
"$BUILD/bench/bench_book" "$GAMES" "$MAXPLY"
