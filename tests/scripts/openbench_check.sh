#!/usr/bin/env bash
# What a distributed testing framework (OpenBench and the like) checks before
# it lets an engine play: from a fresh clone, "make -j EXE=<path> CXX=<compiler>"
# must leave the program at that path; "./<name> bench" must end with the
# lines "N nodes" and "M nps" (or "Nodes searched: N" and "Nodes/second: M"),
# give the same N every time and finish within the framework's time limit.
#
#   tests/scripts/openbench_check.sh [--repo DIR] [--cxx COMPILER] [--runs N]
#                                    [--limit SECONDS] [--expect NODES] [--work DIR]
#
#   --repo    repository to clone (default: the one holding this script); the
#             committed HEAD is built, as a framework would build it
#   --cxx     compiler passed as CXX (default: g++)
#   --runs    bench runs to compare (default: 2)
#   --limit   longest a bench run may take, in seconds (default: 60)
#   --expect  node count the bench must give (default: not checked)
#   --work    folder for the clone and the program (default: a temporary one,
#             removed afterwards)
#
# Prints the build time, each run's nodes, nps and time, and "openbench check:
# passed" or the reason it failed (exit status 1).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../.." && pwd)
CXX_NAME=g++
RUNS=2
LIMIT=60
EXPECT=
WORK=

while (($#)); do
  case $1 in
    --repo) REPO=$2; shift 2 ;;
    --cxx) CXX_NAME=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --limit) LIMIT=$2; shift 2 ;;
    --expect) EXPECT=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    *) echo "openbench_check: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

fail() {
  echo "openbench check: FAILED: $*"
  exit 1
}

if [ -z "$WORK" ]; then
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
else
  rm -rf "$WORK"
  mkdir -p "$WORK"
fi

# 1. A fresh clone, built the framework's way with a relative EXE.
git clone --quiet "$REPO" "$WORK/clone" || fail "cannot clone $REPO"
start=$(date +%s)
(cd "$WORK/clone" && make -j "$(nproc)" EXE=velta-check CXX="$CXX_NAME") >"$WORK/build.log" 2>&1 ||
  { tail -n 30 "$WORK/build.log"; fail "make EXE=velta-check CXX=$CXX_NAME failed"; }
echo "build: $(($(date +%s) - start)) s with $CXX_NAME ($(cd "$WORK/clone" && git rev-parse --short HEAD))"
[ -x "$WORK/clone/velta-check" ] || fail "make did not leave the program at EXE=velta-check"

# 2. The bench, run as the framework runs it, a few times.
# The last figure of the nodes, and of the speed, in either form.
parse() {
  local file=$1 pattern
  if [ "$2" = nodes ]; then pattern='[0-9]+ nodes|Nodes searched *: *[0-9]+'; else
    pattern='[0-9]+ nps|Nodes/second *: *[0-9]+'
  fi
  grep -oE "$pattern" "$file" | tail -n 1 | grep -oE '[0-9]+' || true
}

first=
for run in $(seq "$RUNS"); do
  out="$WORK/bench-$run.txt"
  t0=$(date +%s%N)
  status=0
  (cd "$WORK/clone" && timeout "$((LIMIT + 5))" ./velta-check bench </dev/null >"$out" 2>&1) || status=$?
  ms=$((($(date +%s%N) - t0) / 1000000))
  ((status == 0)) || { tail -n 5 "$out"; fail "bench run $run ended with status $status"; }
  nodes=$(parse "$out" nodes)
  nps=$(parse "$out" nps)
  [[ $nodes =~ ^[0-9]+$ ]] || { tail -n 3 "$out"; fail "run $run: no node count in the last lines"; }
  [[ $nps =~ ^[0-9]+$ ]] || { tail -n 3 "$out"; fail "run $run: no speed in the last lines"; }
  echo "run $run: $nodes nodes, $nps nps, $ms ms"
  ((ms <= LIMIT * 1000)) || fail "run $run took $ms ms, over the limit of $LIMIT s"
  if [ -z "$first" ]; then
    first=$nodes
  elif [ "$nodes" != "$first" ]; then
    fail "run $run gave $nodes nodes, run 1 gave $first: the bench is not deterministic"
  fi
done
if [ -n "$EXPECT" ] && [ "$first" != "$EXPECT" ]; then
  fail "the bench gives $first nodes, expected $EXPECT"
fi
echo "openbench check: passed (bench $first nodes)"
