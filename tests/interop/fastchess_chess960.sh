#!/usr/bin/env bash
# Two Chess960 games of velta against itself under the fastchess match
# runner (UCI, UCI_Chess960 set by fastchess's -variant fischerandom), from
# one start position of tests/data/chess960_starts.epd with colours
# reversed, both at once (each engine thinks on its own move only, so two
# games keep two processors busy, as the other fastchess tests do). Passes
# when both games end by the rules: no illegal move, no time forfeit, no
# crash or stalled engine.
# usage: fastchess_chess960.sh VELTA OUTDIR     (exit 77: fastchess missing)
set -u
velta=${1:?velta binary}
out=${2:?output folder}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
source_root=$source_dir

. "$source_root/tests/interop/find_fastchess.sh"
if [ ! -x "$velta" ]; then
  echo "FAIL: no velta binary at $velta"
  exit 1
fi
# fastchess starts the engines in their dir=, so the path must not be relative.
velta="$(cd "$(dirname "$velta")" && pwd)/$(basename "$velta")"

rm -rf "$out"
mkdir -p "$out/one" "$out/two"
out=$(cd "$out" && pwd)
# Each engine in an empty folder of its own: no Velta.ini, no book. fastchess
# writes its config.json into the folder it runs in: the output folder.
cd "$out"
timeout 300 "$fastchess" -variant fischerandom \
  -engine cmd="$velta" name=velta-one dir="$out/one" \
  -engine cmd="$velta" name=velta-two dir="$out/two" \
  -each tc=4+0.05 option.Hash=16 \
  -openings file="$source_dir/tests/data/chess960_starts.epd" format=epd order=random \
  -srand 960 -rounds 1 -games 2 -repeat -concurrency 2 \
  -pgnout file="$out/games.pgn" -log file="$out/fastchess.log" level=warn \
  > "$out/fastchess.txt" 2>&1
status=$?
tail -8 "$out/fastchess.txt"
if [ $status -ne 0 ]; then
  echo "FAIL: fastchess ended with status $status"
  exit 1
fi

games=$(grep -c '^\[Result "' "$out/games.pgn" 2>/dev/null || true)
fair=$(grep -c -E '^\[Termination "(normal|adjudication)"\]' "$out/games.pgn" 2>/dev/null || true)
variant=$(grep -c '^\[Variant "Chess960"\]' "$out/games.pgn" 2>/dev/null || true)
echo "games: $games, ended by the rules: $fair, Chess960: $variant"
if [ "$games" != 2 ] || [ "$fair" != 2 ] || [ "$variant" != 2 ]; then
  grep '^\[Termination' "$out/games.pgn"
  echo "FAIL: a game did not end by the rules"
  exit 1
fi
echo "PASS"
