# Sourced by the fastchess tests: sets fastchess to the match runner, looked
# for in $VELTA_FASTCHESS, then beside the source tree (../shared/bin), then
# on the PATH; exits 77 (the test is skipped) when there is none. Needs
# source_root, the top of the source tree.
fastchess=""
for candidate in "${VELTA_FASTCHESS:-}" "$source_root/../shared/bin/fastchess" \
    "$(command -v fastchess 2>/dev/null)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then
    fastchess=$candidate
    break
  fi
done
if [ -z "$fastchess" ]; then
  echo "SKIP(missing): fastchess not found (set VELTA_FASTCHESS)"
  exit 77
fi
