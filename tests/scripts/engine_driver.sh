# Helpers to drive one velta process through pipes from bash. Sourced by the
# build comparison scripts; not meant to be run on its own.
#
# The engine reads standard input while it searches or runs perft and drops
# most lines there, so every command is sent only after the answer to the
# previous one has arrived: commands without an answer of their own are
# followed by "ping N", and the driver waits for "pong N".
#
#   engine_start DIR LOG EMULATOR_AND_BINARY...   start in DIR, transcript to LOG
#   engine_send TEXT                              send one line
#   engine_expect REGEX                           read until a line matches
#   engine_sync                                   ping and wait for the pong
#   engine_stop                                   quit and wait for the exit

ENGINE_TIMEOUT=${ENGINE_TIMEOUT:-600}  # seconds to wait for one answer
ENGINE_PID=
ENGINE_LOG=
ENGINE_FIFO_DIR=
ENGINE_PING=0
ENGINE_LINE=

engine_start() {
  local dir=$1 log=$2
  shift 2
  ENGINE_LOG=$log
  : >"$ENGINE_LOG"
  ENGINE_FIFO_DIR=$(mktemp -d)
  mkfifo "$ENGINE_FIFO_DIR/in" "$ENGINE_FIFO_DIR/out"
  (cd "$dir" && exec "$@" <"$ENGINE_FIFO_DIR/in" >"$ENGINE_FIFO_DIR/out" 2>"$ENGINE_LOG.stderr") &
  ENGINE_PID=$!
  exec 7>"$ENGINE_FIFO_DIR/in"
  exec 8<"$ENGINE_FIFO_DIR/out"
  ENGINE_PING=0
}

engine_fail() {
  echo "engine driver: $*" >&2
  echo "--- last lines of $ENGINE_LOG:" >&2
  tail -n 20 "$ENGINE_LOG" >&2 || true
  if [ -s "$ENGINE_LOG.stderr" ]; then
    echo "--- standard error:" >&2
    tail -n 20 "$ENGINE_LOG.stderr" >&2 || true
  fi
  engine_kill
  exit 1
}

engine_send() {
  printf '%s\n' "$1" >&7 || engine_fail "cannot send '$1' (engine gone?)"
  printf '> %s\n' "$1" >>"$ENGINE_LOG"
}

# Reads lines (appended to the transcript) until one matches the extended
# regular expression $1; the matching line is left in ENGINE_LINE.
engine_expect() {
  local pattern=$1 line
  local deadline=$((SECONDS + ENGINE_TIMEOUT))
  while :; do
    if ! IFS= read -r -t "$ENGINE_TIMEOUT" line <&8; then
      engine_fail "no line matching '$pattern' (timeout or end of output)"
    fi
    line=${line%$'\r'}
    printf '%s\n' "$line" >>"$ENGINE_LOG"
    if [[ $line =~ $pattern ]]; then
      ENGINE_LINE=$line
      return 0
    fi
    if ((SECONDS > deadline)); then
      engine_fail "no line matching '$pattern' within ${ENGINE_TIMEOUT}s"
    fi
  done
}

engine_sync() {
  ENGINE_PING=$((ENGINE_PING + 1))
  engine_send "ping $ENGINE_PING"
  engine_expect "pong $ENGINE_PING\$"
}

engine_stop() {
  engine_send "quit"
  local status=0
  wait "$ENGINE_PID" || status=$?
  exec 7>&- 8<&-
  rm -rf "$ENGINE_FIFO_DIR"
  ENGINE_PID=
  if [ "$status" -ne 0 ]; then
    echo "engine driver: the engine exited with status $status after quit" >&2
    [ -s "$ENGINE_LOG.stderr" ] && tail -n 20 "$ENGINE_LOG.stderr" >&2
    exit 1
  fi
}

engine_kill() {
  if [ -n "$ENGINE_PID" ]; then
    kill "$ENGINE_PID" 2>/dev/null || true
    wait "$ENGINE_PID" 2>/dev/null || true
    ENGINE_PID=
  fi
  exec 7>&- 8<&-
  [ -n "$ENGINE_FIFO_DIR" ] && rm -rf "$ENGINE_FIFO_DIR"
  ENGINE_FIFO_DIR=
}
