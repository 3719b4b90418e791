#!/usr/bin/env bash
# Plays velta against fairymax under xboard in headless match mode and checks
# that every game ended by the rules: mate, draw, resignation or adjudication,
# never an illegal move, a time forfeit or a crash on velta's side.
#
# The test judges velta, not its opponent. Each game is a match of one game in
# an xboard of its own (velta white in odd games, black in even ones), watched
# from outside: when no program writes a line for 15 s ($VELTA_XBOARD_QUIET)
# the game stands still, and the engine xboard waits for (a ping without its
# pong, or a move owed) is the one at fault. A game the opponent spoils (it
# stands still, ends, forfeits on time or plays an illegal move) is played
# again once with a fresh opponent process; when the opponent spoils it
# again the test is skipped with one line "SKIP(peer): ...". Anything velta
# does wrong (a hang, a crash, a forfeit, an illegal move, an unfinished
# game) fails at once.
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
#   --opponent CMD     the second engine, speaking xboard (default fairymax)
#   --start-black      velta is black in odd games and white in even ones
# Leaves in OUTDIR: games.pgn, xboard-debug.log, polyglot.log (uci only) and
# xboard-output.txt of the games that counted, each game's own files in gameN
# (gameN-again for a game played again), velta/velta.log (the engine's own
# transcript, not with --empty) and summary.txt.
# Exit status: 0 pass, 1 fail, 77 skipped: "SKIP(missing): ..." when a program
# is not installed, "SKIP(peer): ..." when the opponent spoiled a game twice.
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
opponent=fairymax
start_black=0
# Seconds without a line from any program after which a game stands still:
# far beyond the longest think at these clocks, far below xboard's own waits.
quiet=${VELTA_XBOARD_QUIET:-15}
while [ $# -gt 0 ]; do
  case $1 in
    --empty) empty=1; shift ;;
    --ponder) ponder=-ponder; shift ;;
    --mps) mps=(-mps "$2"); shift 2 ;;
    --max-overrun) max_overrun=$2; shift 2 ;;
    --opponent) opponent=$2; shift 2 ;;
    --start-black) start_black=1; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done

export PATH="$PATH:/usr/games:/usr/local/games"
here=$(cd "$(dirname "$0")" && pwd)

need="xboard xvfb-run xauth ${opponent%% *}"
[ "$proto" = uci ] && need="$need polyglot"
for program in $need; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIP(missing): $program is not installed"
    exit 77
  fi
done
if [ ! -x "$velta" ]; then
  echo "FAIL: no velta binary at $velta"
  exit 1
fi

rm -rf "$out"
mkdir -p "$out/velta"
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
  protocol_args=(-fUCI)
fi

# Each game's clock: both sides for 150 moves (longer games are rare; the
# draw adjudication after 200 moves ends them), plus a minute of delays. It
# only ends a run that the watch below let go on.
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
limit=$((2 * clock + 60))

clock_args=(-tc "$tc" -inc "$inc")
((${#mps[@]})) && clock_args=(-tc "$tc" "${mps[@]}")
settings="${clock_args[*]} $ponder"
[ "$empty" -eq 1 ] && settings="$settings, empty folder"
opponent_name=$(basename "${opponent%% *}")
# Fairy-Max 5.0b crashes (a segmentation fault soon after it starts, or it
# stops answering) in about half of its starts when its addresses are
# randomised, and not once in many starts without: it runs without.
opponent_command=$opponent
if [ "$opponent" = fairymax ] && setarch -R true 2>/dev/null; then
  opponent_command="setarch -R $(command -v fairymax)"
fi
# The name the opponent gives itself in the games (pgn_summary.awk tells the
# players apart by it when the colours are not given).
[ "$opponent_name" = fairymax ] && opponent_name=Fairy-Max
echo "xboard match: velta ($proto) vs $opponent_name, $games games, $settings"
echo "  (a game where no program writes a line for $quiet s stands still; a game the opponent"
echo "  spoils is played again once with a fresh opponent, a second time is the opponent's fault)"

# pending LOG: which engines xboard waits for when the game stands still:
# "first", "second", "first second" or nothing. An engine is waited for when
# a ping of xboard's has no pong yet, or when it is on move: it was sent "go",
# "playother" or, out of force mode, the opponent's move, and has not moved
# since (its thinking lines do not count: an engine stuck in its search still
# owes the move).
pending() {
  awk '
    /^[0-9]+ [<>](first|second) ?: / {
      who = ($2 ~ /first/) ? "first" : "second"
      text = $0
      sub(/^[0-9]+ [<>](first|second) ?: ?/, "", text)
      if (substr($2, 1, 1) == ">") {
        if (text ~ /^ping [0-9]+/) { split(text, w, " "); ping[who] = w[2] }
        else if (text ~ /^(force|result|quit)/) { force[who] = 1; onMove[who] = 0 }
        else if (text ~ /^(go|playother)$/) { force[who] = 0; onMove[who] = 1 }
        else if (text ~ /^new$/) { force[who] = 0; onMove[who] = 0 }
        else if (text ~ /^(usermove )?[a-h][1-8][a-h][1-8][qrbnk]?$|^(usermove )?O-O/ && !force[who]) onMove[who] = 1
      } else {
        if (text ~ /^pong [0-9]+/) { split(text, w, " "); if (w[2] + 0 >= ping[who] + 0) ping[who] = "" }
        else if (text ~ /^move /) onMove[who] = 0
      }
    }
    END {
      out = ""
      if (ping["first"] != "" || onMove["first"]) out = "first"
      if (ping["second"] != "" || onMove["second"]) out = out (out == "" ? "" : " ") "second"
      print out
    }' "$1"
}

# stop_runner PID: ends xboard's process group (xboard, its X server, the
# engines), harder after a few seconds: every process of the group, since an
# xboard that lost its X server may outlive timeout's signal.
stop_runner() {
  kill -TERM -- "-$1" 2>/dev/null
  local i
  for i in 1 2 3 4 5; do
    kill -0 -- "-$1" 2>/dev/null || return 0
    sleep 1
  done
  kill -KILL -- "-$1" 2>/dev/null
}

# play_game N DIR: one game of xboard's match mode in DIR (velta white in odd
# games, black in even ones, or the other way round with --start-black), watched. Sets verdict to "ok", "velta: WHY" or
# "peer: WHY".
play_game() {
  local n=$1 dir=$2 colour=white colour_args=() adapter=()
  (((n + start_black) % 2 == 0)) && colour=black && colour_args=(-firstPlaysBlack true)
  rm -rf "$dir"
  mkdir -p "$dir/opponent" "$dir/home"
  if [ "$proto" = uci ]; then
    adapter=(-adapterCommand "polyglot -noini -log true -lf \"$dir/polyglot.log\" -ec \"%fcp\" -ed \"%fd\"")
  fi
  : >"$dir/xboard-output.txt"
  # In a process group of its own, so that a stuck xboard can be ended
  # together with its X server and engines.
  HOME="$dir/home" setsid timeout --kill-after=15 "$limit" \
    xvfb-run -a -s "-screen 0 800x600x24" \
    xboard -fcp "$velta" -fd "$out/velta" "${protocol_args[@]}" "${adapter[@]}" \
      -scp "$opponent_command" -sd "$dir/opponent" "${colour_args[@]}" \
      -matchGames 1 -noGUI "${clock_args[@]}" \
      -saveGameFile "$dir/game.pgn" \
      -debugMode true -nameOfDebugFile "$dir/xboard-debug.log" \
      -autoCallFlag true -testClaims true -checkMates true -materialDraws true \
      -adjudicateDrawMoves 200 "$ponder" \
      -saveSettingsOnExit false -popupExitMessage false -soundProgram "" \
      >"$dir/xboard-output.txt" 2>&1 &
  local runner=$! size last=-1 changed=$SECONDS stood="" died=""
  # xboard waits for a click after a fatal error, even without its GUI; and
  # it waits for ever for an engine that stopped answering.
  while kill -0 "$runner" 2>/dev/null; do
    if grep -a -q -E 'Failed to start|exited unexpectedly' "$dir/xboard-output.txt"; then
      died=$(grep -a -m1 -E 'Failed to start|exited unexpectedly' "$dir/xboard-output.txt")
      stop_runner "$runner"
      break
    fi
    size=$(stat -c %s "$dir/xboard-debug.log" 2>/dev/null || echo 0)
    if [ "$size" != "$last" ]; then
      last=$size
      changed=$SECONDS
    elif ((SECONDS - changed >= quiet)); then
      stood=$(pending "$dir/xboard-debug.log")
      stop_runner "$runner"
      break
    fi
    sleep 1
  done
  wait "$runner"
  local status=$?
  stop_runner "$runner"  # an engine xboard left behind
  cat "$dir/xboard-output.txt" >>"$out/xboard-output.txt"

  local saved=0 summary="" judged=0
  if [ -s "$dir/game.pgn" ] && grep -q '^\[Event ' "$dir/game.pgn"; then
    saved=1
    summary=$(awk -v colour="$colour" -v opponent="$opponent_name" -f "$here/pgn_summary.awk" \
      "$dir/game.pgn" | head -1)
    judged=1
  fi
  verdict=ok
  if [ -n "$died" ]; then
    case $died in
      *[Ss]econd*) verdict="peer: $opponent_name ended during game $n ($died)" ;;
      *) verdict="velta: velta ended during game $n ($died)" ;;
    esac
    return
  fi
  # xboard's own verdicts about the first engine (velta, or polyglot for it).
  local broken
  broken=$(grep -a -n -i -E 'exited unexpectedly|illegal move|invalid move|first chess program.*(died|exited|terminated)|broken pipe' \
    "$dir/xboard-debug.log" 2>/dev/null | grep -a -v -E '^[0-9]+:[0-9]+ [<>]second' | head -3)
  if [ -n "$broken" ]; then
    verdict="velta: xboard's log reports a broken game: $broken"
    return
  fi
  if [ -n "$stood" ] || [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    [ -z "$stood" ] && stood=$(pending "$dir/xboard-debug.log")
    case $stood in
      *first*) verdict="velta: velta did not answer for $quiet s in game $n (xboard waited for: $stood)"; return ;;
      second)
        # A game saved whole before the opponent stopped answering counts.
        if [ "$saved" -eq 1 ] && [[ $summary != *UNFINISHED* ]] && [[ $summary != *"opponent forfeit"* ]]; then
          echo "NOTE: game $n: $opponent_name stopped answering after the game"
        else
          verdict="peer: $opponent_name did not answer for $quiet s in game $n"
          return
        fi
        ;;
      *) verdict="velta: game $n stood still for $quiet s with no engine on move (xboard status $status)"; return ;;
    esac
  elif [ "$status" -ne 0 ]; then
    verdict="velta: xboard ended with status $status in game $n"
    return
  fi
  if [ "$saved" -eq 0 ]; then
    # xboard saves no game without a move: a side that lost on time before
    # its first move is found in xboard's log.
    local ended
    ended=$(sed -n 's/^GameEnds([0-9]*, \([^,]*\), .*/\1/p' "$dir/xboard-debug.log" 2>/dev/null |
      grep -v '^(null)$' | tail -1)
    case $ended in
      "White wins on time") [ "$colour" = white ] && verdict="peer: $opponent_name lost on time before its first move in game $n" ;;
      "Black wins on time") [ "$colour" = black ] && verdict="peer: $opponent_name lost on time before its first move in game $n" ;;
    esac
    [ "$verdict" = ok ] && verdict="velta: game $n was not saved (xboard: ${ended:-no result})"
    return
  fi
  case $summary in
    *"FORFEIT BY VELTA"* | *UNFINISHED*) verdict="velta: velta forfeited or left the game unfinished: $summary" ;;
    *"opponent forfeit"*) verdict="peer: $opponent_name forfeited: $summary" ;;
  esac
}

fail=0
: >"$out/games.pgn"
: >"$out/xboard-debug.log"
: >"$out/xboard-output.txt"
[ "$proto" = uci ] && : >"$out/polyglot.log"
for ((n = 1; n <= games; n++)); do
  for attempt in 1 2; do
    dir=$out/game$n
    [ "$attempt" -eq 2 ] && dir=$out/game$n-again
    play_game "$n" "$dir"
    case $verdict in
      ok) break ;;
      velta:*)
        echo "FAIL: ${verdict#velta: } (files in $dir)"
        exit 1
        ;;
      peer:*)
        if [ "$attempt" -eq 1 ]; then
          echo "NOTE: ${verdict#peer: }; game $n again with a fresh $opponent_name"
        else
          echo "SKIP(peer): ${verdict#peer: }, twice; velta played by the rules (files in $dir)"
          exit 77
        fi
        ;;
    esac
  done
  cat "$dir/game.pgn" >>"$out/games.pgn"
  cat "$dir/xboard-debug.log" >>"$out/xboard-debug.log"
  [ "$proto" = uci ] && cat "$dir/polyglot.log" >>"$out/polyglot.log"
done

grep -a -i 'final score' "$out/xboard-output.txt" | head -5
awk -v alternate=$((start_black ? 2 : 1)) -f "$here/pgn_summary.awk" "$out/games.pgn" | tee "$out/summary.txt"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail=1
played=$(grep -c '^\[Event ' "$out/games.pgn")
if [ "$played" -ne "$games" ]; then
  echo "FAIL: $played of $games games were saved"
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
