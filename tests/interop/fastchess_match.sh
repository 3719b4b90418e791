#!/usr/bin/env bash
# Plays a match with the fastchess match runner (UCI): velta against itself,
# or against another UCI engine, under one search limit, and checks that
# every game ended by the rules or by adjudication: no time loss, no illegal
# move, no disconnect or crash, every game finished. With a depth limit every
# move of velta's must report that depth (a mate found sooner may stop it).
#
# usage: fastchess_match.sh [options] VELTA OUTDIR LIMIT [SETTING...]
#   LIMIT          fastchess's limit for both engines: depth=6, tc=40/20, st=0.5,
#                  tc=10+0.1, nodes=20000 ...
#   SETTING        more of fastchess's -each settings, such as timemargin=20
# options:
#   --games N          games (N/2 openings, each played with both colours; default 2)
#   --concurrency N    games at once (default 2; more starves the engines on a
#                      shared machine and gives false time losses)
#   --openings FILE    EPD or PGN openings (default tests/interop/openings.epd,
#                      in order; a PGN file is used in random order)
#   --maxmoves N       adjudicate a draw after N moves (default 0: none)
#   --resign S         adjudicate a loss after 4 moves of both engines agreeing on
#                      a score of S centipawns or more (default 0: none)
#   --opponent CMD     the second engine (default: velta again)
#   --opponent-option NAME=VALUE   a UCI option of the opponent (repeatable)
#   --option NAME=VALUE            a UCI option of velta (repeatable)
#   --maxthink S       count velta's moves that took more than S seconds (st=)
# fastchess is looked for as find_fastchess.sh says ($VELTA_FASTCHESS, then
# ../shared/bin beside the source tree, then the PATH). The whole match may take five
# minutes per game played at a time ($VELTA_FASTCHESS_TIMEOUT seconds, if set).
# Leaves in OUTDIR: games.pgn, fastchess.log (every line exchanged with the
# engines), fastchess-output.txt and summary.txt.
# Exit status: 0 pass, 1 fail, 77 skipped (no fastchess).
set -u

here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)

games=2
concurrency=2
openings=$here/openings.epd
maxmoves=0
resign=0
opponent=""
opponent_options=()
velta_options=()
maxthink=""
while [ $# -gt 0 ]; do
  case $1 in
    --games) games=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    --openings) openings=$2; shift 2 ;;
    --maxmoves) maxmoves=$2; shift 2 ;;
    --resign) resign=$2; shift 2 ;;
    --opponent) opponent=$2; shift 2 ;;
    --opponent-option) opponent_options+=("option.$2"); shift 2 ;;
    --option) velta_options+=("option.$2"); shift 2 ;;
    --maxthink) maxthink=$2; shift 2 ;;
    --*) echo "unknown option $1"; exit 2 ;;
    *) break ;;
  esac
done
velta=${1:?velta binary}
out=${2:?output folder}
limit=${3:?limit, such as depth=6, tc=40/20 or st=0.5}
settings=("${@:4}")

. "$source_root/tests/interop/find_fastchess.sh"
if [ ! -x "$velta" ]; then
  echo "FAIL: no velta binary at $velta"
  exit 1
fi
velta=$(cd "$(dirname "$velta")" && pwd)/$(basename "$velta")
if [ -n "$opponent" ] && ! opponent=$(command -v "$opponent"); then
  echo "SKIP(missing): the opponent engine is not installed"
  exit 77
fi

rm -rf "$out"
mkdir -p "$out/velta" "$out/opponent"
out=$(cd "$out" && pwd)
# Each engine runs in an empty folder of its own: no book, no Velta.ini, the
# defaults an interface meets on a fresh installation.
format=epd
order=sequential
case $openings in
  *.pgn) format=pgn; order=random ;;
esac

if [ -n "$opponent" ]; then
  second=(-engine "cmd=$opponent" name=opponent "dir=$out/opponent" "${opponent_options[@]}")
else
  second=(-engine "cmd=$velta" name=velta-2 "dir=$out/opponent" "${velta_options[@]}")
fi
adjudication=()
[ "$maxmoves" -gt 0 ] && adjudication+=(-maxmoves "$maxmoves")
[ "$resign" -gt 0 ] && adjudication+=(-resign movecount=4 "score=$resign" twosided=true)

rounds=$(((games + 1) / 2))
echo "fastchess: velta vs ${opponent:-velta}, $games games, $limit${settings[*]:+ ${settings[*]}}, concurrency $concurrency"
echo "  ($fastchess, openings $(basename "$openings"))"
start=$SECONDS
# In the output folder: fastchess writes its config.json into the current one.
# The time limit is generous, five minutes per game played at a time: a
# stalled engine is fastchess's to catch, a stalled fastchess is ours.
time_limit=${VELTA_FASTCHESS_TIMEOUT:-$((120 + (rounds * 2 + concurrency - 1) / concurrency * 300))}
(cd "$out" && timeout --kill-after=10 "$time_limit" "$fastchess" \
  -engine "cmd=$velta" name=velta "dir=$out/velta" "${velta_options[@]}" \
  "${second[@]}" \
  -each "$limit" "${settings[@]}" \
  -openings "file=$openings" "format=$format" "order=$order" \
  -rounds "$rounds" -games 2 -repeat -concurrency "$concurrency" \
  "${adjudication[@]}" \
  -pgnout file="$out/games.pgn" timeleft=true \
  -log file="$out/fastchess.log" level=info engine=true \
  >"$out/fastchess-output.txt" 2>&1)
status=$?
seconds=$((SECONDS - start))
# Without its colours, for reading.
sed -i 's/\x1b\[[0-9;]*m//g' "$out/fastchess-output.txt"
grep -E '^(Games|Elo|Results)' "$out/fastchess-output.txt"

fail=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: fastchess ended with status $status (124: it ran out of time)"
  tail -5 "$out/fastchess-output.txt"
  fail=1
fi
if grep -q -i 'interrupted\|error while' "$out/fastchess-output.txt"; then
  echo "FAIL: fastchess reports an error:"
  grep -i 'interrupted\|error while' "$out/fastchess-output.txt" | head -3
  fail=1
fi
if [ ! -s "$out/games.pgn" ]; then
  echo "FAIL: no games were saved"
  exit 1
fi

depth=""
case $limit in depth=* | plies=*) depth=${limit#*=} ;; esac
clock=""
case $limit in tc=*) clock=1 ;; esac
awk -v depth="$depth" -v clock="$clock" -v maxthink="$maxthink" -f "$here/fastchess_pgn.awk" \
  "$out/games.pgn" >"$out/summary.txt"
[ $? -eq 0 ] || fail=1
cat "$out/summary.txt"

played=$(grep -c '^\[Event ' "$out/games.pgn")
if [ "$played" -ne "$((rounds * 2))" ]; then
  echo "FAIL: $played of $((rounds * 2)) games were saved"
  fail=1
fi

# fastchess's own complaints: an illegal move in a PV, a bestmove that is not
# the PV's first move, an answer that did not come in time, a lost engine.
# Those about a peer opponent are left out (a peer at limited strength plays
# moves off its PV). One is only counted: a PV of velta's that goes on past a
# position where the fifty-move rule has drawn the game (velta scores such a
# node 0 after searching its moves, so its line continues; the move played
# is not affected).
complaints() {
  grep -a -E '^\[(WARN|ERR|FATAL) ' "$out/fastchess.log" |
    grep -a -v -E 'from opponent$|Engine opponent |PV continues after fifty-move rule'
}
fifty=$(grep -a -c -E '^\[WARN .*PV continues after fifty-move rule - move [^ ]+ from velta' \
  "$out/fastchess.log")
echo "NOTE pv_past_fifty_move_rule=$fifty (fastchess warnings)"
if complaints | head -1 | grep -q .; then
  echo "FAIL: fastchess's log has warnings or errors:"
  complaints | head -5
  fail=1
fi
echo "time: $seconds s"
[ "$fail" -eq 0 ] && echo "PASS" || echo "FAIL (files in $out)"
exit "$fail"
