#!/usr/bin/env bash
# Checks the Windows program (velta.exe) under Wine on Linux:
#
#   tests/scripts/windows_wine.sh --exe build-windows/velta.exe --tests build-wine [--work DIR]
#
#   --exe FILE    the Windows program (cross-built with cmake/toolchain-windows-x86_64.cmake)
#   --tests DIR   a native build folder configured with -DVELTA_TEST_ENGINE=FILE
#                 -DVELTA_ENGINE_WRAPPER=wine (its transcript tests drive velta.exe);
#                 configured and built here if its test program is missing
#   --games N     games of the fastchess match (default 8; 0: no match)
#   --jobs N      transcript tests at once (default 4)
#   --work DIR    transcripts and the match's files (default: a temporary folder)
#
# Runs, in order: the bench signature (velta.exe bench 6 gives 715919 nodes), the UCI
# handshake, quit during a deep perft (answered within WINE_QUIT_SECONDS), the perft
# suite with a search, eval, UCI and book session (tests/scripts/compare_builds.sh on
# velta.exe alone), the transcript tests that apply to Windows, and a short fastchess
# match (velta.exe against itself under Wine, 10+0.1 s): no time loss, illegal move or
# crash. One wineserver is kept for the whole run, so each start of velta.exe is quick.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE_DIR=$(cd "$SCRIPT_DIR/../.." && pwd)
EXE=
TESTS=
WORK=
GAMES=8
JOBS=4
WINE_QUIT_SECONDS=3
while (($#)); do
  case $1 in
    --exe) EXE=$2; shift 2 ;;
    --tests) TESTS=$2; shift 2 ;;
    --games) GAMES=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$EXE" ] && [ -f "$EXE" ] || { echo "no Windows program (--exe)" >&2; exit 2; }
EXE=$(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")
[ -n "$WORK" ] || WORK=$(mktemp -d "${TMPDIR:-/tmp}/velta-wine.XXXXXX")
rm -rf "$WORK"
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$WORK/wineprefix}
# The wineserver stays up for the whole run (-p) and ends with it.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1 || true  # a new prefix is made once, here
trap 'wineserver -k 2>/dev/null || true' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
step() {
  echo
  echo "--- $1 ($((SECONDS - START)) s)"
}
START=$SECONDS

step "bench signature"
(cd "$WORK" && wine "$EXE" bench 6 >bench.txt 2>&1) || fail "velta.exe bench 6 ended with an error"
tail -n 2 "$WORK/bench.txt" | tr -d '\r'
grep -q '^715919 nodes ' <(tr -d '\r' <"$WORK/bench.txt") || fail "bench 6 did not give 715919 nodes"

step "UCI handshake"
# Lines ending in CR LF are read as lines; the answers end in LF, as on Linux.
answer=$(cd "$WORK" && printf 'uci\r\nisready\r\nquit\r\n' | timeout 60 wine "$EXE" 2>&1)
for line in 'id name Velta 8.2 VQ' 'uciok' 'readyok'; do
  grep -qx "$line" <<<"$answer" || fail "no '$line' (ending in LF) in the answer to uci and isready"
done

step "quit during a deep perft"
source "$SCRIPT_DIR/engine_driver.sh"
mkdir -p "$WORK/perft-quit"
engine_start "$WORK/perft-quit" "$WORK/perft-quit.log" wine "$EXE"
engine_send "xboard"
engine_sync
engine_send "perft 9"
sleep 2
sent=$(date +%s%N)
engine_send "quit"
waited=0
while kill -0 "$ENGINE_PID" 2>/dev/null && ((waited < WINE_QUIT_SECONDS * 20)); do
  sleep 0.05
  waited=$((waited + 1))
done
ms=$((($(date +%s%N) - sent) / 1000000))
if kill -0 "$ENGINE_PID" 2>/dev/null; then
  fail "quit during perft 9 not obeyed within $WINE_QUIT_SECONDS s"
  engine_kill
else
  echo "  quit during perft 9: the program ended $ms ms after the line was sent"
fi
exec 7>&- 8<&-

step "perft suite and sessions (compare_builds.sh on velta.exe alone)"
bash "$SCRIPT_DIR/compare_builds.sh" --depth 6 --perft-limit 1000000 --work "$WORK/compare" \
  "windows=$EXE=wine" || fail "the perft suite or a session failed"

step "transcript tests under Wine"
if [ -n "$TESTS" ]; then
  if [ ! -x "$TESTS/tests/velta_transcript_tests" ]; then
    cmake -S "$SOURCE_DIR" -B "$TESTS" -DCMAKE_BUILD_TYPE=Release -DVELTA_TEST_ENGINE="$EXE" \
      -DVELTA_ENGINE_WRAPPER=wine >/dev/null
    cmake --build "$TESTS" -j "$JOBS" --target velta_transcript_tests >/dev/null
  fi
  # Left out: Startup.LogHoldsInputAndOutputAndGrowsOverRuns, which sends a line ending
  # in CR LF and expects the CR in the log as a byte of the line; on Windows CR LF is
  # the line end and the CR goes with it.
  ctest --test-dir "$TESTS" --output-on-failure -j "$JOBS" -L transcript --timeout 120 \
    -E '^Startup\.LogHoldsInputAndOutputAndGrowsOverRuns$' \
    >"$WORK/transcript.log" 2>&1 || fail "transcript tests under Wine"
  grep -E 'tests passed|Failed|Timeout' "$WORK/transcript.log" || true
else
  echo "  skipped (no --tests folder)"
fi

if ((GAMES > 0)); then
  step "fastchess match under Wine"
  printf '#!/bin/sh\nexec wine %q "$@"\n' "$EXE" >"$WORK/velta-wine"
  chmod +x "$WORK/velta-wine"
  bash "$SOURCE_DIR/tests/interop/fastchess_match.sh" --games "$GAMES" --concurrency 2 \
    "$WORK/velta-wine" "$WORK/match" tc=5+0.05 || {
    rc=$?
    if [ "$rc" -eq 77 ]; then echo "  skipped (no fastchess)"; else fail "the fastchess match"; fi
  }
fi

echo
echo "Windows under Wine: $failures failure(s), $((SECONDS - START)) s"
((failures == 0))
