#!/usr/bin/env bash
# The WebAssembly program and the web page:
#
#   bash tests/scripts/web_check.sh [--native build/velta] [--out folder]
#
#   1. make wasm: web/engine/velta.js and velta.wasm (Emscripten)
#   2. web/tests/engine_check.mjs: the program under node against the native
#      one (bench signature and moves, perft counts, a UCI session)
#   3. npm ci in web/ (cm-chessboard, chess.js, puppeteer-core)
#   4. web/tests/review_check.mjs: the page's review figures against the
#      native program's (its W/D/L figures, and two games annotated by
#      "velta annotate": marks, accuracy, centipawn loss); a native program
#      without the annotate command fails the check
#   5. web/tests/browser_test.mjs: the page in headless Chromium, a game played
#      by clicks and drags, the analysis, a FEN set, the level, the review,
#      clock games, a reload; screenshots in --out
#
# Chromium is found on PATH or as $VELTA_CHROMIUM.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
NATIVE=$ROOT/build/velta
OUT=$ROOT/build-web-output
while (($#)); do
  case $1 in
    --native) NATIVE=$(realpath "$2"); shift 2 ;;
    --out) OUT=$(realpath -m "$2"); shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
if [ ! -x "$NATIVE" ]; then
  echo "no native program at $NATIVE (build it first)" >&2
  exit 1
fi

mkdir -p "$OUT"
start=$SECONDS
make -C "$ROOT" wasm -j "$(nproc)" >"$OUT/make-wasm.log" 2>&1 || {
  tail -n 40 "$OUT/make-wasm.log"
  echo "make wasm failed"
  exit 1
}
echo "make wasm: $((SECONDS - start)) s; $(stat -c %s "$ROOT/web/engine/velta.wasm") bytes of wasm"
ls -l "$ROOT/web/engine"

node "$ROOT/web/tests/engine_check.mjs" --native "$NATIVE" --wasm "$ROOT/web/engine/velta.js"
echo "bench 6 side by side (nodes per second):"
echo "  native: $("$NATIVE" bench 6 | tail -n 1)"
echo "  wasm:   $(node "$ROOT/web/engine/velta.js" bench 6 | tail -n 1)"

(cd "$ROOT/web" && npm ci --no-audit --no-fund)
status=0
node "$ROOT/web/tests/review_check.mjs" --native "$NATIVE" --seconds 0.1 >"$OUT/review-check.log" 2>&1 || status=$?
grep -E '^(ok|FAILED|cannot run)' "$OUT/review-check.log" || true
case $status in
  0) echo "review check: passed (the annotated games are in $OUT/review-check.log)" ;;
  77) echo "review check failed: the native program has no annotate command"; exit 1 ;;
  *) echo "review check failed (see $OUT/review-check.log)"; exit 1 ;;
esac
node "$ROOT/web/tests/browser_test.mjs" --out "$OUT"
