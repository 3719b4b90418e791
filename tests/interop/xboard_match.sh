#!/usr/bin/env bash
# Plays velta against fairymax under xboard in headless match mode and checks
# that every game ended by the rules: mate, draw, resignation or adjudication,
# never an illegal move, a time forfeit or a crash on velta's side.
#
# usage: xboard_match.sh VELTA OUTDIR [xboard|uci] [GAMES] [TIME] [INCREMENT]
#   xboard: velta speaks the xboard protocol to xboard directly;
#   uci:    velta speaks UCI through polyglot (xboard's -fUCI).
#   TIME is xboard's -tc (minutes:seconds), INCREMENT its -inc (seconds).
# Leaves in OUTDIR: games.pgn, xboard-debug.log, velta/velta.log (the engine's
# own transcript), polyglot.log (uci only) and summary.txt.
# Exit status: 0 pass, 1 fail, 77 skipped (programs missing).
set -u

velta=${1:?velta binary}
out=${2:?output folder}
proto=${3:-xboard}
games=${4:-2}
tc=${5:-0:10}
inc=${6:-0.1}

export PATH="$PATH:/usr/games:/usr/local/games"
here=$(cd "$(dirname "$0")" && pwd)

need="xboard xvfb-run xauth fairymax"
[ "$proto" = uci ] && need="$need polyglot"
for program in $need; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIP: $program is not installed"
    exit 77
  fi
done
if [ ! -x "$velta" ]; then
  echo "FAIL: no velta binary at $velta"
  exit 1
fi

rm -rf "$out"
mkdir -p "$out/velta" "$out/fairymax" "$out/home"
out=$(cd "$out" && pwd)
# The engine runs in a folder of its own with default settings, a transcript
# of everything it reads and writes, and a small opening book, so that games
# differ. The book matters for xboard: without book files velta reports
# "book.txt not found" at start-up, and xboard takes any "not found" from a
# starting engine for a failed start.
printf 'WriteLog 1\n' > "$out/velta/Velta.ini"
cp "$here/openings.txt" "$out/velta/book.txt"

protocol_args=()
if [ "$proto" = uci ]; then
  protocol_args=(-fUCI
    -adapterCommand "polyglot -noini -log true -lf \"$out/polyglot.log\" -ec \"%fcp\" -ed \"%fd\"")
fi

# A game at these clocks lasts well under two minutes; the draw adjudication
# after 200 moves bounds it.
limit=$((games * 150 + 60))

echo "xboard match: velta ($proto) vs fairymax, $games games, -tc $tc -inc $inc"
# In a process group of its own, so that a stuck xboard can be ended together
# with its X server and engines.
HOME="$out/home" setsid timeout --kill-after=15 "$limit" \
  xvfb-run -a -s "-screen 0 800x600x24" \
  xboard -fcp "$velta" -fd "$out/velta" "${protocol_args[@]}" \
    -scp fairymax -sd "$out/fairymax" \
    -matchGames "$games" -noGUI -tc "$tc" -inc "$inc" \
    -saveGameFile "$out/games.pgn" \
    -debugMode true -nameOfDebugFile "$out/xboard-debug.log" \
    -autoCallFlag true -testClaims true -checkMates true -materialDraws true \
    -adjudicateDrawMoves 200 -xponder \
    -saveSettingsOnExit false -popupExitMessage false -soundProgram "" \
    > "$out/xboard-output.txt" 2>&1 &
runner=$!
# xboard waits for a click after a fatal error, even without its GUI.
while kill -0 "$runner" 2>/dev/null; do
  if grep -a -q -E 'Failed to start|exited unexpectedly' "$out/xboard-output.txt"; then
    kill -TERM -- "-$runner" 2>/dev/null
    break
  fi
  sleep 1
done
wait "$runner"
status=$?
grep -a -i 'final score\|error\|failed' "$out/xboard-output.txt" | grep -v -i 'alsa\|aplay' | head -5

fail=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: xboard ended with status $status (124 means it ran out of time)"
  fail=1
fi
if [ ! -s "$out/games.pgn" ]; then
  echo "FAIL: no games were saved"
  exit 1
fi

awk -f "$here/pgn_summary.awk" "$out/games.pgn" | tee "$out/summary.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail=1

played=$(grep -c '^\[Event ' "$out/games.pgn")
if [ "$played" -ne "$games" ]; then
  echo "FAIL: $played of $games games were saved"
  fail=1
fi

# xboard's own verdicts about the first engine (velta, or polyglot for it).
if grep -a -n -i -E 'exited unexpectedly|illegal move|invalid move|first chess program.*(died|exited|terminated)|broken pipe' \
    "$out/xboard-debug.log" | grep -a -v -E '^[0-9]+:[0-9]+ [<>]second' | head -5 | grep -q .; then
  echo "FAIL: xboard's log reports a broken game:"
  grep -a -n -i -E 'exited unexpectedly|illegal move|invalid move|first chess program.*(died|exited|terminated)|broken pipe' \
    "$out/xboard-debug.log" | grep -a -v -E '^[0-9]+:[0-9]+ [<>]second' | head -5
  fail=1
fi

if [ "$proto" = xboard ]; then
  awk -f "$here/think_times.awk" "$out/xboard-debug.log" | tee -a "$out/summary.txt"
fi

[ "$fail" -eq 0 ] && echo "PASS" || echo "FAIL (files in $out)"
exit "$fail"
