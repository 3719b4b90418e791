#!/usr/bin/env bash
# Runs the transcript tests with every engine they start under valgrind's
# memcheck and reports what valgrind found: invalid reads and writes, uses of
# undefined values, bad frees, and leaks. Memory the program still points to
# at exit (its tables and hash table) is not a leak and is not reported; only
# blocks nothing points to any more ("definitely" and "indirectly" lost) are.
#
# usage: tests/scripts/memcheck.sh [--build DIR] [--jobs N] [--filter REGEX] [--no-leaks]
#                                  [--no-origins]
#   --build DIR     build folder (default build-memcheck below the source tree)
#   --jobs N        tests run at the same time (default: processors)
#   --filter REGEX  only the transcript tests whose names match (ctest -R)
#   --no-leaks      no leak check at each engine's exit, for a run beside an
#                   AddressSanitizer build (whose leak checker finds them): only
#                   invalid accesses and what that build cannot see, uses of
#                   undefined values
#   --no-origins    uses of undefined values are reported where they happen,
#                   without where the value came from (--track-origins=no):
#                   almost twice as fast; run the test named in a report again
#                   without it to see the origin
#
# Each engine writes its own valgrind log into DIR/memcheck-logs; a log that
# is not empty is a finding. Tests that fail only because valgrind makes the
# engine some thirty times slower (time limits, node rates) are listed apart
# from the findings. Exit status: 0 no finding, 1 findings, 77 no valgrind.
set -u

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-memcheck"
jobs=$(nproc 2>/dev/null || echo 2)
filter=""
leaks=yes
origins=yes
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --no-leaks) leaks=no; shift ;;
    --no-origins) origins=no; shift ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) echo "unknown option $1 (see --help)"; exit 2 ;;
  esac
done

if ! command -v valgrind >/dev/null 2>&1; then
  echo "SKIP: valgrind is not installed"
  exit 77
fi
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
logs="$build/memcheck-logs"

# -q keeps a log empty unless valgrind has something to report.
if [ "$leaks" = yes ]; then
  wrapper="valgrind -q --tool=memcheck --leak-check=full"
  wrapper+=" --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect"
else
  wrapper="valgrind -q --tool=memcheck --leak-check=no"
fi
wrapper+=" --track-origins=$origins --num-callers=30 --log-file=$logs/engine.%p.log"

# Optimised with debug information and with the consistency checks on.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DVELTA_ENGINE_WRAPPER="$wrapper" >/dev/null || exit 1
cmake --build "$build" -j "$jobs" --target velta velta_transcript_tests > "$build/memcheck-build.txt" 2>&1 \
  || { tail -n 30 "$build/memcheck-build.txt"; exit 1; }
rm -rf "$logs"
mkdir -p "$logs"

args=(--test-dir "$build" -L transcript -j "$jobs" --timeout 900 --output-on-failure)
[ -n "$filter" ] && args+=(-R "$filter")
ctest "${args[@]}" > "$build/memcheck-ctest.txt" 2>&1
grep -E "tests passed|tests failed" "$build/memcheck-ctest.txt"

engines=$(find "$logs" -name 'engine.*.log' | wc -l)
findings=()
while IFS= read -r log; do
  [ -s "$log" ] && findings+=("$log")
done < <(find "$logs" -name 'engine.*.log' | sort)

echo "memcheck: $engines engines run under valgrind, ${#findings[@]} with a report"
failedTests=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Failed).*/\1/p; s/^[[:space:]]*[0-9]* - \(.*\) (Timeout).*/\1 (timeout)/p' \
  "$build/memcheck-ctest.txt")
if [ -n "$failedTests" ]; then
  echo "tests that failed under valgrind (see $build/memcheck-ctest.txt):"
  sed 's/^/  /' <<< "$failedTests"
fi
for log in "${findings[@]}"; do
  echo "---- $log"
  head -n 60 "$log"
done
if [ "$engines" -eq 0 ]; then
  echo "no engine was started under valgrind"
  exit 1
fi
[ ${#findings[@]} -eq 0 ]
