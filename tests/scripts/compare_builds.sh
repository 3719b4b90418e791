#!/usr/bin/env bash
# Runs the same sessions on one or more velta builds and checks that they agree.
#
#   tests/scripts/compare_builds.sh [options] NAME=BINARY[=EMULATOR ...] ...
#
#   NAME=BINARY              a native build, e.g. x86-64=build/velta
#   NAME=BINARY=EMULATOR     a cross build run under qemu-user or Wine, e.g.
#                            "armhf=build-armhf/velta=qemu-arm -L /usr/arm-linux-gnueabihf",
#                            "windows=build-windows/velta.exe=wine"
#
# Options:
#   --perft-limit N   per position of perft.epd, the deepest depth whose count is
#                     at most N (default 200000)
#   --depth D         search depth (sd) for the bench positions (default 6)
#   --work DIR        keep transcripts in DIR (default: a temporary folder)
#
# Every build runs, each in a fresh empty folder (no Velta.ini, no book):
#   1. perft on every line of tests/data/perft.epd; totals must equal the file's counts;
#   2. a depth-limited search of every position of tests/data/bench.epd
#      (xboard mode, "sd D", "setboard", "go"): thinking lines without the time
#      column, the move played and the sum of the nodes (the node-count signature);
#   3. "eval" of every symmetry and bench position and of its mirror, and "mt";
#   4. UCI searches of the first bench positions with MultiPV 3 and a node limit;
#   5. an opening book built from a book.txt and a small game file, saved with
#      "book save", its "bk" listings for a few positions;
#   6. the book files saved by every build (including itself), each loaded with
#      "book clean" and "book load", with the node count and the "bk" listings.
# Then: the normalised transcripts of all builds must be identical, and the book
# files saved by all builds must be byte-identical.
#
# With one build the script checks perft against the file and that the book
# survives a save and load in that build.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE_DIR=$(cd "$SCRIPT_DIR/../.." && pwd)
DATA_DIR=$SOURCE_DIR/tests/data
# shellcheck source=engine_driver.sh
source "$SCRIPT_DIR/engine_driver.sh"

PERFT_LIMIT=200000
DEPTH=6
WORK=
BUILDS=()
while (($#)); do
  case $1 in
    --perft-limit) PERFT_LIMIT=$2; shift 2 ;;
    --depth) DEPTH=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
    *) BUILDS+=("$1"); shift ;;
  esac
done
if ((${#BUILDS[@]} == 0)); then
  echo "usage: $0 [--perft-limit N] [--depth D] [--work DIR] NAME=BINARY[=EMULATOR] ..." >&2
  exit 2
fi
if [ -z "$WORK" ]; then
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/velta-compare.XXXXXX")
fi
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

NAMES=()
declare -A COMMAND
for arg in "${BUILDS[@]}"; do
  name=${arg%%=*}
  rest=${arg#*=}
  binary=${rest%%=*}
  emulator=
  [[ $rest == *=* ]] && emulator=${rest#*=}
  [ -x "$binary" ] || { echo "$name: no executable at $binary" >&2; exit 1; }
  binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
  NAMES+=("$name")
  COMMAND[$name]="$emulator $binary"
done

# Failures are appended to one file, since the builds run in parallel.
FAILURES_FILE=$WORK/failures.txt
: >"$FAILURES_FILE"
fail() {
  echo "FAIL: $*"
  echo "$*" >>"$FAILURES_FILE"
}

# Starts build $1 in the fresh folder $2 with transcript $3, in xboard mode
# (no prompt), after the start-up output.
start_build() {
  local name=$1 dir=$2 log=$3
  # shellcheck disable=SC2086
  engine_start "$dir" "$log" ${COMMAND[$name]}
  engine_send "xboard"
  engine_sync
}

# Normalises a transcript for comparison: drops the commands sent, the timing
# lines of perft, the centiseconds column of thinking lines, and the time and
# speed of UCI info lines (with the lines that appear only after some time).
normalise() {
  awk '
    /^> / { next }
    /^ Time: / || /^ Knps: / { next }
    /^ *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ / { $3 = "-"; print; next }
    /^info currmove / || /^info time / { next }
    /^info / { gsub(/ time [0-9]+/, ""); gsub(/ nps [0-9]+/, ""); print; next }
    { print }' "$1"
}

# ---------------------------------------------------------------- perft
# Picks, for every line of perft.epd, the deepest depth whose count is at most
# the limit (at least depth 1), as "FEN<TAB>depth<TAB>count".
perft_cases() {
  awk -F';' -v limit="$PERFT_LIMIT" '
    {
      fen = $1; sub(/^ +/, "", fen); sub(/ +$/, "", fen)
      depth = 1; count = 0
      for (i = 2; i <= NF; i++) {
        split($i, f, " ")
        d = substr(f[1], 2) + 0
        if (i == 2 || f[2] + 0 <= limit) { depth = d; count = f[2] }
      }
      printf "%s\t%d\t%s\n", fen, depth, count
    }' "$DATA_DIR/perft.epd"
}

run_perft() {
  local name=$1 dir=$WORK/$1/perft
  mkdir -p "$dir"
  start_build "$name" "$dir" "$WORK/$name/perft.log"
  local fen depth count line=0 nodes
  while IFS=$'\t' read -r fen depth count; do
    line=$((line + 1))
    engine_send "setboard $fen"
    engine_sync
    engine_send "perft $depth"
    engine_expect '^ Nodes: [0-9]+$'
    nodes=${ENGINE_LINE#* Nodes: }
    engine_expect '^ Knps: '
    engine_sync
    if [ "$nodes" != "$count" ]; then
      fail "$name: perft.epd line $line depth $depth: $nodes nodes, expected $count ($fen)"
    fi
  done < <(perft_cases)
  engine_stop
  echo "  $name: perft of $line positions (counts up to $PERFT_LIMIT) done"
}

# ---------------------------------------------------------------- search
run_search() {
  local name=$1 dir=$WORK/$1/search
  mkdir -p "$dir"
  start_build "$name" "$dir" "$WORK/$name/search.log"
  engine_send "sd $DEPTH"
  engine_sync
  local fen sum=0 nodes positions=0 lastnodes
  while IFS= read -r fen || [ -n "$fen" ]; do
    fen=${fen%$'\r'}
    [ -z "$fen" ] && continue
    positions=$((positions + 1))
    engine_send "setboard $fen"
    engine_sync
    engine_send "go"
    lastnodes=0
    while :; do
      engine_expect '^move [a-h][1-8][a-h][1-8][nbrq]?$|^ *[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ |^(1-0|0-1|1/2-1/2) '
      case $ENGINE_LINE in
        move\ *|1-0*|0-1*|1/2-1/2*) break ;;
      esac
      # depth score time nodes: the node counter after this iteration
      read -r _ _ _ nodes _ <<<"$ENGINE_LINE"
      lastnodes=$nodes
    done
    engine_sync
    sum=$((sum + lastnodes))
    printf '%s\t%s\t%s\n' "$lastnodes" "${ENGINE_LINE}" "$fen" >>"$WORK/$name/bench-moves.txt"
  done <"$DATA_DIR/bench.epd"
  engine_stop
  echo "$sum" >"$WORK/$name/signature.txt"
  echo "  $name: $positions bench positions at depth $DEPTH, node-count signature $sum"
}

# ---------------------------------------------------------------- eval
# Static evaluation of every bench and symmetry position and of its
# colour-flipped copy, then the symmetry test over the symmetry positions.
run_eval() {
  local name=$1 dir=$WORK/$1/eval fen
  mkdir -p "$dir"
  start_build "$name" "$dir" "$WORK/$name/eval.log"
  while IFS= read -r fen || [ -n "$fen" ]; do
    fen=${fen%$'\r'}
    [ -z "$fen" ] && continue
    engine_send "setboard $fen"
    engine_send "eval"
    engine_expect '^eval = -?[0-9]+$'
    engine_send "mirror"
    engine_send "eval"
    engine_expect '^eval = -?[0-9]+$'
  done < <(cat "$DATA_DIR/symmetry.epd" "$DATA_DIR/bench.epd" 2>/dev/null)
  engine_send "mt $DATA_DIR/symmetry.epd"
  engine_sync
  engine_stop
  if grep -q '^Incorrect evaluation' "$WORK/$name/eval.log"; then
    fail "$name: mt reports an asymmetric evaluation"
  fi
}

# ---------------------------------------------------------------- uci
# UCI searches with three lines (MultiPV 3) and a node limit.
UCI_NODES=30000
run_uci() {
  local name=$1 dir=$WORK/$1/uci fen count=0
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  engine_start "$dir" "$WORK/$name/uci.log" ${COMMAND[$name]}
  engine_send "uci"
  engine_expect '^uciok$'
  engine_send "setoption name MultiPV value 3"
  engine_send "isready"
  engine_expect '^readyok$'
  while IFS= read -r fen || [ -n "$fen" ]; do
    fen=${fen%$'\r'}
    [ -z "$fen" ] && continue
    count=$((count + 1))
    ((count <= 12)) || break
    engine_send "position fen $fen"
    engine_send "go nodes $UCI_NODES"
    engine_expect '^bestmove [a-h][1-8][a-h][1-8][nbrq]?$'
    engine_sync
  done <"$DATA_DIR/bench.epd"
  engine_stop
}

# ---------------------------------------------------------------- book
BOOK_POSITIONS=(
  "position startpos"
  "position startpos moves e2e4"
  "position startpos moves d2d4"
  "position startpos moves e2e4 e7e5 g1f3"
  "position startpos moves d2d4 g8f6 c2c4 e7e6"
  "position startpos moves g1f3"
)

write_book_sources() {
  local dir=$1
  # Lines of moves from the start position, in coordinate and algebraic form;
  # repeated lines give different counts.
  cat >"$dir/book.txt" <<'EOF'
e2e4 e7e5 g1f3 b8c6 f1b5 a7a6
e2e4 e7e5 g1f3 b8c6 f1c4 f8c5
e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6
e4 c5 Nf3 Nc6 d4 cxd4 Nxd4
e4 e6 d4 d5 Nc3 Nf6
d2d4 d7d5 c2c4 e7e6 b1c3 g8f6
d4 Nf6 c4 e6 Nc3 Bb4
d4 Nf6 c4 g6 Nc3 Bg7 e4 d6
Nf3 d5 g3 Nf6 Bg2 e6 O-O Be7
EOF
  cp "$DATA_DIR/games_sample.pgn" "$dir/games.pgn"
}

book_listings() {
  local p
  for p in "${BOOK_POSITIONS[@]}"; do
    engine_send "$p"
    engine_sync
    engine_send "bk"
    engine_sync
  done
}

run_book_build() {
  local name=$1 dir=$WORK/$1/book
  mkdir -p "$dir"
  write_book_sources "$dir"
  start_build "$name" "$dir" "$WORK/$name/book-build.log"
  engine_send "book import games.pgn 16"
  engine_expect 'Games: [0-9]+, nodes: [0-9]+$'
  echo "${ENGINE_LINE##*nodes: }" >"$WORK/$name/book-nodes.txt"
  engine_sync
  book_listings
  engine_send "book save saved.bin"
  engine_sync
  engine_stop
  [ -s "$dir/saved.bin" ] || fail "$name: book save wrote no file"
  cp "$dir/saved.bin" "$WORK/$name.book.bin"
}

run_book_load() {
  local name=$1 dir=$WORK/$1/book-load other nodes
  mkdir -p "$dir"
  for other in "${NAMES[@]}"; do
    cp "$WORK/$other.book.bin" "$dir/from-build.$other"
  done
  start_build "$name" "$dir" "$WORK/$name/book-load.log"
  for other in "${NAMES[@]}"; do
    engine_send "book clean"
    engine_sync
    engine_send "book load from-build.$other"
    engine_expect '^from-build\.'"$other"': [0-9]+ nodes$'
    nodes=${ENGINE_LINE##*: }
    nodes=${nodes% nodes}
    if [ "$nodes" != "$(cat "$WORK/$other/book-nodes.txt")" ]; then
      fail "$name: loading the book of $other gives $nodes nodes, $other built $(cat "$WORK/$other/book-nodes.txt")"
    fi
    engine_sync
    book_listings
  done
  engine_stop
  # The listings after loading any build's file must equal those after building.
  local built loaded
  built=$(grep -v '^> ' "$WORK/$name/book-build.log" | awk '/^ .*%/ || /^ $/' || true)
  for other in "${NAMES[@]}"; do
    loaded=$(awk -v tag="from-build.$other:" '
      index($0, tag) == 1 { on = 1; next }
      /^from-build\./ { on = 0 }
      on && (/^ .*%/ || /^ $/)' "$WORK/$name/book-load.log")
    if [ "$built" != "$loaded" ]; then
      fail "$name: bk listings after loading the book of $other differ from those after building"
    fi
  done
}

# ---------------------------------------------------------------- main
# The sessions of one build, run in the background for every build at once;
# each writes its progress to its own file, shown when all have ended.
build_sessions() {
  local name=$1 start=$SECONDS
  run_perft "$name"
  if [ -f "$DATA_DIR/bench.epd" ]; then
    run_search "$name"
  else
    echo "  $name: no tests/data/bench.epd, search comparison skipped"
  fi
  run_eval "$name"
  if [ -f "$DATA_DIR/bench.epd" ]; then
    run_uci "$name"
  fi
  run_book_build "$name"
  echo "  $name: sessions took $((SECONDS - start)) s"
}

# Runs "$1 NAME" for every build in parallel; a session that dies counts as
# a failure of that build.
for_all_builds() {
  local fn=$1 name pids=() i
  for name in "${NAMES[@]}"; do
    ("$fn" "$name") >"$WORK/$name/$fn.out" 2>&1 &
    pids+=($!)
  done
  for i in "${!NAMES[@]}"; do
    name=${NAMES[$i]}
    if ! wait "${pids[$i]}"; then
      echo "${NAMES[$i]}: $fn ended early" >>"$FAILURES_FILE"
      echo "FAIL: $name: $fn ended early" >>"$WORK/$name/$fn.out"
    fi
    cat "$WORK/$name/$fn.out"
  done
}

echo "Comparing builds: ${NAMES[*]}  (transcripts in $WORK)"
for name in "${NAMES[@]}"; do
  mkdir -p "$WORK/$name"
  : >"$WORK/$name/bench-moves.txt"
done
for_all_builds build_sessions
for name in "${NAMES[@]}"; do
  [ -f "$WORK/$name.book.bin" ] || fail "$name: no saved book to load in the other builds"
done
[ -s "$FAILURES_FILE" ] || for_all_builds run_book_load

# Every transcript, normalised, against the first build's.
first=${NAMES[0]}
for name in "${NAMES[@]}"; do
  for part in perft search eval uci book-build book-load; do
    [ -f "$WORK/$name/$part.log" ] || continue
    normalise "$WORK/$name/$part.log" >"$WORK/$name/$part.norm"
  done
done
for name in "${NAMES[@]:1}"; do
  for part in perft search eval uci book-build book-load; do
    [ -f "$WORK/$first/$part.norm" ] || continue
    if [ ! -f "$WORK/$name/$part.norm" ]; then
      fail "$name: no $part session"
      continue
    fi
    if ! diff -u "$WORK/$first/$part.norm" "$WORK/$name/$part.norm" >"$WORK/$name/$part.diff"; then
      fail "$name: $part output differs from $first (diff in $WORK/$name/$part.diff)"
      head -n 30 "$WORK/$name/$part.diff"
    fi
  done
  if ! cmp -s "$WORK/$first.book.bin" "$WORK/$name.book.bin"; then
    fail "$name: saved book.bin differs from the one saved by $first"
  fi
done

echo
echo "Summary:"
for name in "${NAMES[@]}"; do
  sig=$(cat "$WORK/$name/signature.txt" 2>/dev/null || echo "-")
  size=$(stat -c %s "$WORK/$name.book.bin" 2>/dev/null || echo 0)
  printf '  %-8s node-count signature %s at depth %s, book.bin %s bytes (%s records)\n' \
    "$name" "$sig" "$DEPTH" "$size" "$((size / 12))"
done
failures=$(wc -l <"$FAILURES_FILE")
if ((failures)); then
  echo "build comparison: $failures check(s) failed:"
  sed 's/^/  /' "$FAILURES_FILE"
  exit 1
fi
echo "build comparison: all builds agree"
