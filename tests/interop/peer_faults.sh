#!/usr/bin/env bash
# Checks how the interop tests judge a game: against an opponent that never
# answers (tests/interop/silent_engine.sh) the test must blame the opponent
# ("SKIP(peer): ...", status 77) within a bound of seconds, and with the
# silent engine in velta's place it must fail (status 1), for the xboard
# matches (xboard_match.sh) and the strict UCI client. The four cases run at
# once: they wait on silence, not on a clock.
#
# usage: peer_faults.sh VELTA OUTDIR
# Exit status: 0 pass, 1 fail, 77 skipped ("SKIP(missing): ..." when xboard,
# fairymax or stockfish is missing).
set -u
velta=${1:?velta binary}
out=${2:?output folder}
here=$(cd "$(dirname "$0")" && pwd)
export PATH="$PATH:/usr/games:/usr/local/games"
silent=$here/silent_engine.sh

for program in xboard xvfb-run xauth fairymax stockfish python3; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "SKIP(missing): $program is not installed"
    exit 77
  fi
done
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
stockfish=$(command -v stockfish)

# name EXPECTED_STATUS EXPECTED_LINE SECONDS COMMAND...
cases=(
  "xboard-silent-opponent|77|^SKIP\\(peer\\): |75|bash $here/xboard_match.sh $velta $out/xboard-silent-opponent xboard 1 0:10 0.1 --empty --opponent $silent"
  "xboard-silent-velta|1|^FAIL: |40|bash $here/xboard_match.sh $silent $out/xboard-silent-velta xboard 1 0:10 0.1 --empty"
  "client-silent-peer|77|^SKIP\\(peer\\): |40|python3 $here/strict_uci_client.py $velta $silent $out/client-silent-peer 1"
  "client-silent-velta|1|^FAIL: |25|python3 $here/strict_uci_client.py $silent $stockfish $out/client-silent-velta 1"
)
pids=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ _ _ command <<<"$entry"
  (
    start=$SECONDS
    $command >"$out/$name.txt" 2>&1
    echo "$? $((SECONDS - start))" >"$out/$name.status"
  ) &
  pids+=($!)
done
wait "${pids[@]}"

fail=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name want line bound _ <<<"$entry"
  read -r status seconds <"$out/$name.status"
  verdict=$(grep -E "$line" "$out/$name.txt" | head -1)
  if [ "$status" != "$want" ] || [ -z "$verdict" ] || [ "$seconds" -gt "$bound" ]; then
    echo "FAIL $name: status $status (expected $want) after $seconds s (at most $bound):"
    sed 's/^/  /' "$out/$name.txt"
    fail=1
  else
    echo "ok   $name: status $status after $seconds s: $verdict"
  fi
done
[ "$fail" -eq 0 ] && echo "PASS" || echo "FAIL (files in $out)"
exit "$fail"
