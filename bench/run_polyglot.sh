#!/bin/sh
# Polyglot book benchmark: builds the Release benchmark program bench_polyglot
# and runs it: load time and memory, probes and lookups per second, and the
# load time of a large synthetic book.
#
#   bench/run_polyglot.sh BOOK [SYNTHETIC_MB]
#
# BOOK is a Polyglot book (.bin), or a PGN file (.pgn) made into one first with
# "polyglot make-book -max-ply 16 -min-game 1" (the book is kept beside the
# build, as <name>.bin); the reference figures in README.md come from the
# 34,700 games of 8moves_v3.pgn. SYNTHETIC_MB (default 100) is the size of the
# synthetic book; 0 for none. BUILD_DIR chooses the build folder (default:
# build-bench in the source tree); VELTA_NATIVE=ON tunes the build for this
# machine.
set -e
SRC=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: bench/run_polyglot.sh BOOK.bin|GAMES.pgn [SYNTHETIC_MB]" >&2
  exit 2
fi
BOOK=$1
SYNTHETIC=${2:-100}
BUILD=${BUILD_DIR:-$SRC/build-bench}
PATH="/usr/games:$PATH"
mkdir -p "$BUILD"
case $BOOK in
  *.pgn)
    made="$BUILD/$(basename "$BOOK" .pgn).bin"
    if [ ! -f "$made" ]; then
      echo "making $made: polyglot make-book -pgn $BOOK -bin $made -max-ply 16 -min-game 1"
      polyglot make-book -pgn "$BOOK" -bin "$made" -max-ply 16 -min-game 1 >/dev/null
    fi
    BOOK=$made
    ;;
esac
cmake -S "$SRC" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVELTA_NATIVE="${VELTA_NATIVE:-OFF}" -DVELTA_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j4 --target bench_polyglot >/dev/null
"$BUILD/bench/bench_polyglot" "$BOOK" --synthetic "$SYNTHETIC"
