#!/usr/bin/env bash
# A real OpenBench test of velta on this machine alone: OpenBench's server and
# worker(s), unchanged, on 127.0.0.1, playing two commits of this repository.
#
#   tests/scripts/openbench_local.sh [--dev REF] [--base REF] [--games N]
#       [--sprt 'LOW,HIGH'] [--max-games N] [--deadline SECONDS]
#       [--tc TIME] [--threads N] [--workers N] [--workload-size N]
#       [--openbench DIR] [--work DIR] [--dev-bench N] [--base-bench N]
#       [--no-pgn] [--timeout SECONDS]
#
#   --dev, --base   the commits to test (default HEAD against HEAD~1), any
#                   name git knows in the repository holding this script
#   --games         fixed-games test of N games (default 20)
#   --sprt          an SPRT with these Elo bounds instead (e.g. '0,5'), at
#                   OpenBench's confidence [0.05, 0.05]; it runs to a decision,
#                   or until the server counts --max-games games, or until
#                   --deadline seconds have passed (then it is reported as
#                   undecided)
#   --tc            time control before OpenBench's speed scaling (default
#                   2.0+0.02; the worker scales it by the bench speed against
#                   the "nps" of tests/scripts/openbench/velta.json)
#   --threads       threads of each worker, i.e. games at a time (default 2)
#   --workers       worker processes, each in a folder of its own (default 1)
#   --openbench DIR an unpacked OpenBench to use instead of the archive in
#                   ../shared/tools/openbench (it is not written to)
#   --work DIR      work folder (default build-openbench-live in the
#                   repository); emptied first, kept afterwards with the logs
#   --dev-bench, --base-bench
#                   the bench node count each commit must print (default
#                   19287859, the count of "velta bench")
#   --no-pgn        do not fetch and check the PGN archive
#   --timeout       longest wait for the games, in seconds (default 600)
#
# What it does: unpacks OpenBench, writes an instance folder (Config/,
# Engines/velta.json, Books/ with the book's own sha256 and a 127.0.0.1
# address), starts the local GitHub answerer (openbench/github_local.py) and
# the server (manage.py runserver on 127.0.0.1, settings
# openbench/velta_settings.py), creates an admin account and the test through
# the server's scripting endpoint, runs the worker(s) (a copy of Client/ with
# ../shared/bin/fastchess as fastchess-ob, --no-client-downloads, and
# openbench/bin/pkill first on the PATH: the worker's kills by name only get
# logged), waits for the server to count the games, prints the server's
# result, downloads the PGN archive and checks its games with velta's console.
# A second test of low priority waits behind the first: OpenBench releases a
# test's PGN archive only when no machine that reported in the last two
# minutes is still on it, and the worker moves on to the second test at once.
#
# Every process it starts is ended by its process group id when it ends, also
# after a failure or an interrupt; every port it opened is closed then. It
# fails (status 1) with one line "openbench: FAILED: ..." when a package,
# OpenBench, fastchess, the book or a step is missing. Its last line:
#
#   openbench: N games, W-L-D w-l-d, Elo E +- M           (fixed games)
#   openbench: N games, W-L-D w-l-d, Elo E +- M, LLR L    (SPRT)
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OB_FILES=$HERE/openbench
REPO=$(git -C "$HERE" rev-parse --show-toplevel 2>/dev/null) || {
  echo "openbench: FAILED: $HERE is not inside a git repository"
  exit 1
}
SHARED=$(cd "$REPO/.." && pwd)/shared
PY=${VELTA_OB_PYTHON:-/usr/bin/python3}

DEV=HEAD
BASE=HEAD~1
GAMES=20
SPRT=
MAX_GAMES=0
DEADLINE=0
TC=2.0+0.02
THREADS=2
WORKERS=1
WORKLOAD_SIZE=
OPENBENCH_DIR=
WORK=$REPO/build-openbench-live
DEV_BENCH=19287859
BASE_BENCH=19287859
CHECK_PGN=1
TIMEOUT=600

fail() {
  echo "openbench: FAILED: $*"
  exit 1
}

need_value() { [ $# -ge 2 ] && [ -n "$2" ] || fail "option $1 needs a value"; }
while (($#)); do
  case $1 in
    --dev | --base | --games | --sprt | --max-games | --deadline | --tc | --threads | --workers | \
      --workload-size | --openbench | --work | --dev-bench | --base-bench | --timeout)
      need_value "$@"
      case $1 in
        --dev) DEV=$2 ;; --base) BASE=$2 ;; --games) GAMES=$2 ;; --sprt) SPRT=$2 ;;
        --max-games) MAX_GAMES=$2 ;; --deadline) DEADLINE=$2 ;; --tc) TC=$2 ;;
        --threads) THREADS=$2 ;; --workers) WORKERS=$2 ;; --workload-size) WORKLOAD_SIZE=$2 ;;
        --openbench) OPENBENCH_DIR=$2 ;; --work) WORK=$2 ;; --dev-bench) DEV_BENCH=$2 ;;
        --base-bench) BASE_BENCH=$2 ;; --timeout) TIMEOUT=$2 ;;
      esac
      shift 2 ;;
    --no-pgn) CHECK_PGN=0; shift ;;
    -h | --help) sed -n '2,/^set -uo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) fail "unknown argument '$1' (see --help)" ;;
  esac
done

for pair in "games:$GAMES" "max-games:$MAX_GAMES" "deadline:$DEADLINE" "threads:$THREADS" \
  "workers:$WORKERS" "dev-bench:$DEV_BENCH" "base-bench:$BASE_BENCH" "timeout:$TIMEOUT" \
  "workload-size:${WORKLOAD_SIZE:-1}"; do
  [[ ${pair#*:} =~ ^[0-9]+$ ]] || fail "--${pair%%:*} must be a whole number, not '${pair#*:}'"
done
((GAMES > 0 && THREADS > 0 && WORKERS > 0 && TIMEOUT > 0)) || fail "--games, --threads, --workers and --timeout must be above 0"
if [ -n "$SPRT" ]; then
  [[ $SPRT =~ ^\[?\ *(-?[0-9]+(\.[0-9]+)?)\ *,\ *(-?[0-9]+(\.[0-9]+)?)\ *\]?$ ]] ||
    fail "--sprt takes two Elo bounds such as '0,5', not '$SPRT'"
  SPRT_BOUNDS="[${BASH_REMATCH[1]}, ${BASH_REMATCH[3]}]"
  CHECK_PGN=0 # an SPRT has no fixed end for the archive to be checked against
fi
[[ $TC =~ ^[0-9]+(\.[0-9]+)?(\+[0-9]+(\.[0-9]+)?)?$ ]] || fail "--tc takes BASE+INC in seconds, such as 2.0+0.02, not '$TC'"
START=$SECONDS

# 1. What the run needs, each missing piece named.
[ -x "$PY" ] || fail "no Python at $PY (Debian's python3; VELTA_OB_PYTHON for another)"
for pair in django:python3-django requests:python3-requests scipy:python3-scipy psutil:python3-psutil \
  cpuinfo:python3-cpuinfo; do
  "$PY" -c "import ${pair%%:*}" 2>/dev/null || fail "missing package ${pair#*:} (Python module ${pair%%:*})"
done
for tool in git make cmake tar setsid; do
  command -v "$tool" >/dev/null || fail "missing program $tool"
done
command -v g++ >/dev/null || command -v clang++ >/dev/null || fail "missing C++ compiler (g++ or clang++)"
FASTCHESS=${VELTA_FASTCHESS:-$SHARED/bin/fastchess}
[ -x "$FASTCHESS" ] || fail "missing fastchess at $FASTCHESS"
BOOK=$SHARED/data/epd/2moves_v1.epd
[ -s "$BOOK" ] || fail "missing opening book $BOOK"
if [ -n "$OPENBENCH_DIR" ]; then
  [ -f "$OPENBENCH_DIR/manage.py" ] && [ -d "$OPENBENCH_DIR/Client" ] ||
    fail "no OpenBench in $OPENBENCH_DIR (manage.py and Client/ expected)"
  OPENBENCH_DIR=$(cd "$OPENBENCH_DIR" && pwd)
else
  ARCHIVE=$(ls "$SHARED"/tools/openbench/OpenBench-*.tar.gz 2>/dev/null | head -n 1)
  [ -n "$ARCHIVE" ] || fail "missing OpenBench: no $SHARED/tools/openbench/OpenBench-*.tar.gz"
fi
DEV_SHA=$(git -C "$REPO" rev-parse --verify --quiet "$DEV^{commit}") || fail "no commit '$DEV' in $REPO"
BASE_SHA=$(git -C "$REPO" rev-parse --verify --quiet "$BASE^{commit}") || fail "no commit '$BASE' in $REPO"
for sha in "$DEV_SHA" "$BASE_SHA"; do
  git -C "$REPO" cat-file -e "$sha:Makefile" 2>/dev/null || fail "commit ${sha:0:8} has no Makefile: OpenBench cannot build it"
done

# 2. The work folder: emptied only when it is one of this script's (or new).
if [ -e "$WORK" ]; then
  [ -f "$WORK/.openbench-local" ] || [ -z "$(ls -A "$WORK")" ] ||
    fail "$WORK exists and is not a work folder of this script; give another --work"
  rm -rf "$WORK" || fail "cannot empty $WORK"
fi
mkdir -p "$WORK/logs" && touch "$WORK/.openbench-local" || fail "cannot create $WORK"
WORK=$(cd "$WORK" && pwd)
LOGS=$WORK/logs

# Processes started here: the id of each one's process group (setsid makes
# each started program the leader of a group of its own, which its children
# join), and the ports they listen on.
GROUPS_STARTED=()
PORTS=()
cleanup() {
  local status=$? group waited alive
  trap - EXIT INT TERM
  for group in "${GROUPS_STARTED[@]}"; do kill -TERM -- "-$group" 2>/dev/null; done
  for waited in $(seq 50); do
    alive=0
    for group in "${GROUPS_STARTED[@]}"; do kill -0 -- "-$group" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  for group in "${GROUPS_STARTED[@]}"; do kill -KILL -- "-$group" 2>/dev/null; done
  for group in "${GROUPS_STARTED[@]}"; do wait "$group" 2>/dev/null; done
  local left=
  for group in "${GROUPS_STARTED[@]}"; do
    ps -eo pgid= | grep -qw -- "$group" && left="$left $group"
  done
  if [ -n "$left" ]; then
    echo "openbench: FAILED: process group(s)$left still running after the run"
    status=1
  fi
  local port open=
  for port in "${PORTS[@]}"; do
    port_open "$port" && open="$open $port"
  done
  if [ -n "$open" ]; then
    echo "openbench: FAILED: port(s)$open still open after the run"
    status=1
  fi
  exit $status
}
trap cleanup EXIT
trap 'echo "openbench: FAILED: interrupted"; exit 1' INT TERM

# start NAME DIR COMMAND...: runs COMMAND in DIR as the leader of a new process
# group, output to $LOGS/NAME.log; sets STARTED to its id.
start() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && exec setsid "$@" >"$LOGS/$name.log" 2>&1 </dev/null) &
  STARTED=$!
  GROUPS_STARTED+=("$STARTED")
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every half second until it
# succeeds; fails after SECONDS.
wait_for() {
  local limit=$1 what=$2 t0=$SECONDS
  shift 2
  until "$@" >/dev/null 2>&1; do
    ((SECONDS - t0 < limit)) || fail "$what: not within $limit s (logs in $LOGS)"
    sleep 0.5
  done
}

# port_open PORT: something on 127.0.0.1 still accepts connections at PORT.
port_open() {
  "$PY" -c 'import socket, sys
s = socket.socket()
s.settimeout(2)
sys.exit(0 if s.connect_ex(("127.0.0.1", int(sys.argv[1]))) == 0 else 1)' "$1"
}

free_port() {
  "$PY" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# 3. OpenBench, unpacked (or the folder given), and the instance folder.
if [ -z "$OPENBENCH_DIR" ]; then
  tar -xzf "$ARCHIVE" -C "$WORK" || fail "cannot unpack $ARCHIVE"
  OPENBENCH_DIR=$(find "$WORK" -mindepth 2 -maxdepth 2 -name manage.py -printf '%h\n' | head -n 1)
  [ -n "$OPENBENCH_DIR" ] && [ -d "$OPENBENCH_DIR/Client" ] || fail "$ARCHIVE holds no OpenBench (manage.py, Client/)"
fi
export PYTHONDONTWRITEBYTECODE=1 # nothing written into OpenBench's folders
INSTANCE=$WORK/instance
mkdir -p "$INSTANCE/Config" "$INSTANCE/Engines" "$INSTANCE/Books" "$INSTANCE/Media"
cp "$OB_FILES/velta.json" "$INSTANCE/Engines/velta.json"
BOOK_NAME=$(basename "$BOOK")
BOOK_SHA=$(sha256sum "$BOOK" | cut -d' ' -f1)
SCALE_NPS=$("$PY" -c 'import json, sys; print(json.load(open(sys.argv[1]))["nps"])' "$OB_FILES/velta.json")
REPO_URL=$("$PY" -c 'import json, sys; print(json.load(open(sys.argv[1]))["source"])' "$OB_FILES/velta.json")
"$PY" - "$OPENBENCH_DIR/Config/config.json" "$INSTANCE/Config/config.json" "$BOOK_NAME" <<'EOF' || fail "cannot write the instance's Config/config.json"
import json, sys
config = json.load(open(sys.argv[1]))
config.update({'books': [sys.argv[3]], 'engines': ['velta'],
               'require_login_to_view': False, 'require_manual_registration': True})
json.dump(config, open(sys.argv[2], 'w'), indent=4)
EOF

# 4. The local GitHub: commit records, compare and source archives from this
#    repository, and the book.
PORT_FILE=$WORK/github.port
start github "$WORK" "$PY" "$OB_FILES/github_local.py" --repo "$REPO" --port-file "$PORT_FILE" --book "$BOOK"
GITHUB_PID=$STARTED
wait_for 20 "the local GitHub answerer did not start" test -s "$PORT_FILE"
GITHUB_PORT=$(cat "$PORT_FILE")
PORTS+=("$GITHUB_PORT")
cat >"$INSTANCE/Books/$BOOK_NAME.json" <<EOF
{
    "sha"    : "$BOOK_SHA",
    "source" : "http://127.0.0.1:$GITHUB_PORT/books/$BOOK_NAME.zip"
}
EOF

# 5. The server: database, admin account, then runserver on a free port.
export VELTA_OB_INSTANCE=$INSTANCE VELTA_OB_GITHUB_PORT=$GITHUB_PORT
export DJANGO_SETTINGS_MODULE=velta_settings PYTHONPATH=$OB_FILES
VELTA_OB_SECRET=$(od -An -tx1 -N24 /dev/urandom | tr -d ' \n')
export VELTA_OB_SECRET
OB_USER=velta
OB_PASSWORD=$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')
(cd "$INSTANCE" && timeout 120 "$PY" "$OPENBENCH_DIR/manage.py" migrate --noinput) >"$LOGS/migrate.log" 2>&1 ||
  fail "the server's database could not be made (manage.py migrate; see $LOGS/migrate.log)"
(cd "$INSTANCE" && OB_USER=$OB_USER OB_PASSWORD=$OB_PASSWORD timeout 60 "$PY" "$OPENBENCH_DIR/manage.py" shell -c '
import os
from django.contrib.auth.models import User
from OpenBench.models import Profile
user = User.objects.create_superuser(os.environ["OB_USER"], "velta@127.0.0.1", os.environ["OB_PASSWORD"])
Profile.objects.create(user=user, enabled=True, approver=True)
') >"$LOGS/account.log" 2>&1 || fail "the admin account could not be created (see $LOGS/account.log)"

SERVER_PID=
for attempt in 1 2 3; do
  SERVER_PORT=$(free_port) || fail "no free port for the server"
  start server "$INSTANCE" "$PY" "$OPENBENCH_DIR/manage.py" runserver --noreload "127.0.0.1:$SERVER_PORT"
  SERVER_PID=$STARTED
  # Ours answers with this instance's configuration (velta among the engines);
  # a server that exits at once lost the port to another program: next port.
  for i in $(seq 60); do
    kill -0 "$SERVER_PID" 2>/dev/null || break
    if "$PY" -c 'import json, sys, urllib.request
sys.exit("velta" not in json.load(urllib.request.urlopen(sys.argv[1], timeout=5))["engines"])' \
      "http://127.0.0.1:$SERVER_PORT/api/config/" >/dev/null 2>&1 && kill -0 "$SERVER_PID" 2>/dev/null; then
      PORTS+=("$SERVER_PORT")
      break 2
    fi
    sleep 0.5
  done
  if kill -0 "$SERVER_PID" 2>/dev/null; then
    PORTS+=("$SERVER_PORT")
    fail "the server did not answer on 127.0.0.1:$SERVER_PORT within 30 s (see $LOGS/server.log)"
  fi
  SERVER_PID=
done
[ -n "$SERVER_PID" ] || fail "the server did not start (see $LOGS/server.log)"
SERVER=http://127.0.0.1:$SERVER_PORT
echo "openbench: server $SERVER, OpenBench $(basename "${ARCHIVE:-$OPENBENCH_DIR}"), instance $INSTANCE"

# 6. The test(s).
client() { "$PY" "$OB_FILES/ob_client.py" "$@"; }
if [ -z "$WORKLOAD_SIZE" ]; then
  # A workload is 4 x size x threads games on one worker; one workload plays a
  # fixed-games test at once.
  if [ -n "$SPRT" ]; then WORKLOAD_SIZE=16; else WORKLOAD_SIZE=$(((GAMES + 4 * THREADS - 1) / (4 * THREADS))); fi
fi
create_args=(create --server "$SERVER" --user "$OB_USER" --password "$OB_PASSWORD" --repo-url "$REPO_URL"
  --dev "$DEV_SHA" --base "$BASE_SHA" --dev-bench "$DEV_BENCH" --base-bench "$BASE_BENCH"
  --tc "$TC" --book "$BOOK_NAME" --scale-nps "$SCALE_NPS" --workload-size "$WORKLOAD_SIZE")
if [ -n "$SPRT" ]; then
  TEST_ID=$(client "${create_args[@]}" --sprt "$SPRT_BOUNDS" --priority 1 --upload-pgns FALSE) || fail "${TEST_ID#openbench: }"
  echo "openbench: test $TEST_ID: SPRT $SPRT_BOUNDS, ${DEV_SHA:0:8} ($DEV) against ${BASE_SHA:0:8} ($BASE), $TC"
else
  TEST_ID=$(client "${create_args[@]}" --games "$GAMES" --priority 1) || fail "${TEST_ID#openbench: }"
  echo "openbench: test $TEST_ID: $GAMES games, ${DEV_SHA:0:8} ($DEV) against ${BASE_SHA:0:8} ($BASE), $TC"
fi
if ((CHECK_PGN)); then
  NEXT_ID=$(client "${create_args[@]}" --games 2 --priority 0 --upload-pgns FALSE --workload-size 1 \
    --info "Queued behind test $TEST_ID: the worker moves on to it, which releases that test's PGN archive") ||
    fail "${NEXT_ID#openbench: }"
fi

# 7. The worker(s): a copy of Client/ each, fastchess as fastchess-ob, the
#    logging pkill first on the PATH.
WORKER_PIDS=()
for w in $(seq "$WORKERS"); do
  dir=$WORK/worker$w
  cp -r "$OPENBENCH_DIR/Client" "$dir" && cp "$FASTCHESS" "$dir/fastchess-ob" || fail "cannot set up worker $w in $dir"
  start "worker$w" "$dir" env PATH="$OB_FILES/bin:$PATH" VELTA_OB_PKILL_LOG="$LOGS/pkill.log" \
    "$PY" "$OB_FILES/loopback.py" client.py -U "$OB_USER" -P "$OB_PASSWORD" -S "$SERVER" \
    -T "$THREADS" -N 1 -I "loopback$w" --no-client-downloads
  WORKER_PIDS+=("$STARTED")
done
echo "openbench: $WORKERS worker(s) of $THREADS thread(s) started"

# 8. Wait for the server's count (bounded).
worker_reason() {
  grep -h -E 'Wrong Bench|Non-Deterministic|Failed to build|Failed to Execute|Bench Exceeded|Invalid sha|Exception|Error' \
    "$LOGS"/worker*.log 2>/dev/null | grep -v '^Traceback' | tail -n 1
}
t0=$SECONDS
last_note=$SECONDS
UNDECIDED=0
FIRST_GAME_AT=
while :; do
  status=$(client status --server "$SERVER" --id "$TEST_ID") || fail "${status#openbench: }"
  read -r games wins losses draws finished passed failed error llr <<<"$status"
  if ((finished)); then
    if [ -z "$SPRT" ] && ((games < GAMES)); then
      fail "the server ended test $TEST_ID after $games of $GAMES games: $(worker_reason) (logs in $LOGS)"
    fi
    break
  fi
  if [ -n "$SPRT" ]; then
    if { ((MAX_GAMES)) && ((games >= MAX_GAMES)); } || { ((DEADLINE)) && ((SECONDS - START >= DEADLINE)); }; then
      UNDECIDED=1
      break
    fi
  fi
  for pid in "${WORKER_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null || fail "a worker ended: $(worker_reason) (see $LOGS)"
  done
  kill -0 "$GITHUB_PID" 2>/dev/null || fail "the local GitHub answerer ended (see $LOGS/github.log)"
  if [ -z "$FIRST_GAME_AT" ] && grep -q 'Launching match runner' "$LOGS"/worker*.log 2>/dev/null; then
    FIRST_GAME_AT=$((SECONDS - START))
  fi
  ((SECONDS - t0 < TIMEOUT)) || fail "test $TEST_ID: $games games after $TIMEOUT s (logs in $LOGS)"
  if ((SECONDS - last_note >= 30)); then
    echo "openbench: $games games after $((SECONDS - START)) s${SPRT:+, LLR $llr}"
    last_note=$SECONDS
  fi
  sleep 2
done
GAMES_DONE_AT=$((SECONDS - START))

# 9. The server's result, as its test page shows it.
result=$(client result --server "$SERVER" --id "$TEST_ID") || fail "${result#openbench: }"
value() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$result" | head -n 1; }
N=$(value games) W=$(value wins) L=$(value losses) D=$(value draws)
ELO=$(value elo) MARGIN=$(value margin) LLR=$(value llr)
grep '^page: ' <<<"$result" | sed 's/^page: /openbench: server: /'
((error)) && fail "the server counts crashes or illegal moves in test $TEST_ID"
if [ -n "$SPRT" ]; then
  if ((UNDECIDED)); then
    echo "openbench: SPRT undecided after $N games and $((SECONDS - START)) s (LLR $LLR, bounds $(value lower) and $(value upper))"
  elif ((passed)); then
    echo "openbench: SPRT passed (H1 accepted: ${DEV_SHA:0:8} gains) after $N games"
  else
    echo "openbench: SPRT failed (H0 accepted) after $N games"
  fi
fi
echo "openbench: games began after ${FIRST_GAME_AT:-?} s (the builds and benches), all counted after $GAMES_DONE_AT s"

# 10. The PGN archive: downloaded from the server and checked game by game.
if ((CHECK_PGN)); then
  client pgn --server "$SERVER" --id "$TEST_ID" --out "$WORK/games.pgn" --wait 90 >"$LOGS/pgn.log" 2>&1 ||
    fail "$(tail -n 1 "$LOGS/pgn.log" | sed 's/^openbench: //')"
  ENGINE_BIN=$(ls "$WORK"/worker*/Engines/velta-"$(tr a-f A-F <<<"${DEV_SHA:0:8}")"* 2>/dev/null | head -n 1)
  [ -x "$ENGINE_BIN" ] || fail "the worker left no program of ${DEV_SHA:0:8} to check the games with"
  mkdir -p "$WORK/check"
  checked=$(client check-pgn --pgn "$WORK/games.pgn" --games "$N" --engine "$ENGINE_BIN" --cwd "$WORK/check") ||
    fail "${checked#openbench: }"
  echo "openbench: PGN archive of test $TEST_ID: $checked"
fi

# 11. Everything started is ended here (and by the trap on any failure).
for group in "${WORKER_PIDS[@]}" "$SERVER_PID" "$GITHUB_PID"; do kill -TERM -- "-$group" 2>/dev/null; done
echo "openbench: took $((SECONDS - START)) s"
if [ -n "$SPRT" ]; then
  echo "openbench: $N games, W-L-D $W-$L-$D, Elo $ELO +- $MARGIN, LLR $LLR"
else
  echo "openbench: $N games, W-L-D $W-$L-$D, Elo $ELO +- $MARGIN"
fi
