#!/usr/bin/env bash
# fastchess's UCI compliance check of velta (fastchess --compliance): the
# handshake, options, isready, positions, go with every kind of clock, info
# lines and bestmove, each step answered as the protocol says.
#
# usage: fastchess_compliance.sh VELTA OUTDIR
# fastchess is looked for as fastchess_match.sh does. velta runs in an empty
# folder (no book, no Velta.ini). Leaves OUTDIR/compliance.txt.
# Exit status: 0 pass, 1 fail, 77 skipped (no fastchess).
set -u

here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
velta=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2

. "$source_root/tests/interop/find_fastchess.sh"

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
(cd "$out" && timeout --kill-after=10 120 "$fastchess" --compliance "$velta") \
  > "$out/compliance.txt" 2>&1
status=$?
sed 's/\x1b\[[0-9;]*m//g' "$out/compliance.txt" | tail -n 3
if [ "$status" -ne 0 ] || ! grep -q "passed all compliance checks" "$out/compliance.txt"; then
  echo "FAIL: fastchess --compliance (status $status); see $out/compliance.txt"
  exit 1
fi
echo "pass"
