#!/usr/bin/env bash
# Plays velta against fairymax under xboard in headless match mode and checks
# that every game ended by the rules: mate, draw, resignation or adjudication,
# never an illegal move, a time forfeit or a crash on velta's side.
#
# usage: xboard_match.sh VELTA OUTDIR [xboard|uci] [GAMES] [TIME] [INCREMENT] [OPTIONS]
#   xboard: velta speaks the xboard protocol to xboard directly;
#   uci:    velta speaks UCI through polyglot (xboard's -fUCI).
#   TIME is xboard's -tc (minutes:seconds), INCREMENT its -inc (seconds; "-" with --mps).
# OPTIONS:
#   --empty    velta starts in an empty folder: no book, no Velta.ini (so no
#              velta.log either), as on a fresh installation
#   --ponder   both engines ponder on the opponent's time (xboard's -ponder,
#              which sends "hard"; through polyglot velta gets go ponder and
#              ponderhit); without it, -xponder
#   --mps N    N moves per time control (xboard's -mps): TIME is then the time
#              of each control, and INCREMENT is not passed on (xboard ignores
#              -mps when -inc is given, even -inc 0)
#   --max-overrun MS   fail when a move of velta's (xboard protocol) took more
#              than MS milliseconds beyond its hard time limit (see
#              think_times.awk); without it the overrun is only shown
# Leaves in OUTDIR: games.pgn, xboard-debug.log, velta/velta.log (the engine's
# own transcript, not with --empty), polyglot.log (uci only) and summary.txt.
# Exit status: 0 pass, 1 fail, 77 skipped (programs missing).
set -u

velta=${1:?velta binary}
out=${2:?output folder}
proto=${3:-xboard}
games=${4:-2}
tc=${5:-0:10}
inc=${6:-0.1}
shift $(($# < 6 ? $# : 6))
empty=0
ponder=-xponder
mps=()
max_overrun=""
while [ $# -gt 0 ]; do
  case $1 in
    --empty) empty=1; shift ;;
    --ponder) ponder=-ponder; shift ;;
    --mps) mps=(-mps "$2"); shift 2 ;;
    --max-overrun) max_overrun=$2; shift 2 ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done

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
# differ; or, with --empty, in a folder with nothing in it. (Without book
# files velta says so at start-up in words that xboard must not take for a
# failed start: the empty folder checks that.)
if [ "$empty" -eq 0 ]; then
  printf 'WriteLog 1\n' > "$out/velta/Velta.ini"
  cp "$here/openings.txt" "$out/velta/book.txt"
fi

protocol_args=()
if [ "$proto" = uci ]; then
  protocol_args=(-fUCI
    -adapterCommand "polyglot -noini -log true -lf \"$out/polyglot.log\" -ec \"%fcp\" -ed \"%fd\"")
fi

# The time limit of the whole match: both clocks of a game of 150 moves each
# (longer games are rare; the draw adjudication after 200 moves ends them),
# plus a minute and a half of delays per game.
base=$tc
case $base in
  *:*) base=$((10#${base%%:*} * 60 + 10#${base##*:})) ;;
  *) base=$((base * 60)) ;;
esac
if ((${#mps[@]})); then
  clock=$((base * ((150 + ${mps[1]} - 1) / ${mps[1]})))
else
  clock=$(awk -v b="$base" -v i="$inc" 'BEGIN { printf "%d", b + 150 * i }')
fi
limit=$((games * (2 * clock + 90) + 60))

clock_args=(-tc "$tc" -inc "$inc")
((${#mps[@]})) && clock_args=(-tc "$tc" "${mps[@]}")
settings="${clock_args[*]} $ponder"
[ "$empty" -eq 1 ] && settings="$settings, empty folder"
echo "xboard match: velta ($proto) vs fairymax, $games games, $settings"
# In a process group of its own, so that a stuck xboard can be ended together
# with its X server and engines. (The output file exists before the watch
# below first looks at it.)
: >"$out/xboard-output.txt"
HOME="$out/home" setsid timeout --kill-after=15 "$limit" \
  xvfb-run -a -s "-screen 0 800x600x24" \
  xboard -fcp "$velta" -fd "$out/velta" "${protocol_args[@]}" \
    -scp fairymax -sd "$out/fairymax" \
    -matchGames "$games" -noGUI "${clock_args[@]}" \
    -saveGameFile "$out/games.pgn" \
    -debugMode true -nameOfDebugFile "$out/xboard-debug.log" \
    -autoCallFlag true -testClaims true -checkMates true -materialDraws true \
    -adjudicateDrawMoves 200 "$ponder" \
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
  overrun=$(awk -f "$here/think_times.awk" "$out/xboard-debug.log")
  echo "$overrun" | tee -a "$out/summary.txt"
  most=$(echo "$overrun" | sed -n 's/.* max_overrun_ms=\(-\{0,1\}[0-9]*\) .*/\1/p')
  if [ -n "$max_overrun" ] && [ "${most:-0}" -gt "$max_overrun" ]; then
    echo "FAIL: a move took ${most} ms beyond velta's time limit (at most $max_overrun allowed)"
    fail=1
  fi
  # Pondering: thinking lines from velta after its move, before xboard sends
  # it anything (the opponent's answer, or the result when the move ended the
  # game). With -ponder there must be some, with -xponder ("easy") none.
  pondered=$(awk '/^[0-9]+ <first : move / { waiting = 1; seen = 0; next }
    waiting && /^[0-9]+ <first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / && !seen { n++; seen = 1 }
    /^[0-9]+ >first : / { waiting = 0 }
    END { print n + 0 }' "$out/xboard-debug.log")
  echo "PONDER searches=$pondered (thinking on the opponent's time)" | tee -a "$out/summary.txt"
else
  # Through polyglot: go ... ponder, then ponderhit (the expected move came)
  # or stop (another one did).
  pondered=$(grep -a -c 'Adapter->Engine: go .*ponder' "$out/polyglot.log")
  hits=$(grep -a -c 'Adapter->Engine: ponderhit' "$out/polyglot.log")
  echo "PONDER searches=$pondered ponderhit=$hits" | tee -a "$out/summary.txt"
fi
if [ "$ponder" = -ponder ] && [ "$pondered" -eq 0 ]; then
  echo "FAIL: velta never pondered"
  fail=1
elif [ "$ponder" = -xponder ] && [ "$pondered" -ne 0 ]; then
  echo "FAIL: velta pondered with pondering off"
  fail=1
fi

[ "$fail" -eq 0 ] && echo "PASS" || echo "FAIL (files in $out)"
exit "$fail"
