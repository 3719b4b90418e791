#!/usr/bin/env bash
# Checks the install and the Debian package made by tests/scripts/release.sh:
#
#   tests/scripts/package_check.sh [--dist dist] [--build build-release/x86-64] [--work DIR]
#
#   1. cmake --install of the x86-64 release build into a fresh prefix P: the program
#      at P/games/velta (it answers --version), the manual page at
#      P/share/man/man6/velta.6;
#   2. groff -man -ww -z on the page: no warning at all;
#   3. the .deb installed with apt-get install ./velta_*.deb (as root): /usr/games/velta
#      gives the bench signature, then apt-get remove velta takes it away again;
#   4. lintian on the .deb: no error (warnings are listed).
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DIST=$SOURCE_DIR/dist
BUILD=$SOURCE_DIR/build-release/x86-64
WORK=
while (($#)); do
  case $1 in
    --dist) DIST=$2; shift 2 ;;
    --build) BUILD=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "$WORK" ] || WORK=$(mktemp -d "${TMPDIR:-/tmp}/velta-package.XXXXXX")
rm -rf "$WORK"
mkdir -p "$WORK"
DIST=$(cd "$DIST" && pwd)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

echo "--- cmake --install"
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
(cd "$WORK/prefix" && find . -type f | sort | sed 's/^/  /')
[ -x "$WORK/prefix/games/velta" ] || fail "no program at PREFIX/games/velta"
[ -f "$WORK/prefix/share/man/man6/velta.6" ] || fail "no manual page at PREFIX/share/man/man6/velta.6"
"$WORK/prefix/games/velta" --version | sed 's/^/  /' || fail "velta --version"

echo "--- groff -man -ww -z velta.6"
if groff -man -ww -z "$WORK/prefix/share/man/man6/velta.6" >"$WORK/groff.txt" 2>&1 &&
  [ ! -s "$WORK/groff.txt" ]; then
  echo "  no warning"
else
  fail "groff warns about the manual page:"
  head -n 20 "$WORK/groff.txt"
fi

deb=$(ls "$DIST"/velta_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || { fail "no .deb in $DIST"; exit 1; }
echo "--- $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{ print "  " $1, $6 }'
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get install -y "$deb" >"$WORK/apt-install.log" 2>&1 || {
    fail "apt-get install $deb"
    tail -n 20 "$WORK/apt-install.log"
  }
  nodes=$(cd "$WORK" && /usr/games/velta bench 6 | sed -n 's/^\([0-9]*\) nodes .*/\1/p')
  [ "$nodes" = 715919 ] && echo "  installed: /usr/games/velta bench 6 gives $nodes nodes" ||
    fail "the installed program's bench 6 gave '${nodes:-nothing}'"
  apt-get remove -y velta >"$WORK/apt-remove.log" 2>&1 || fail "apt-get remove velta"
  if [ -e /usr/games/velta ] || [ -e /usr/share/man/man6/velta.6.gz ]; then
    fail "files left after apt-get remove velta"
  else
    echo "  removed: /usr/games/velta and its manual page are gone"
  fi
else
  echo "  (not root: apt-get install and remove skipped)"
fi

echo "--- lintian"
if command -v lintian >/dev/null 2>&1; then
  lintian "$deb" >"$WORK/lintian.txt" 2>&1 || true
  grep -v 'running with root privileges' "$WORK/lintian.txt" | sed 's/^/  /' || true
  if grep -q '^E: ' "$WORK/lintian.txt"; then
    fail "lintian reports errors"
  else
    echo "  no error ($(grep -c '^W: ' "$WORK/lintian.txt" || true) warnings)"
  fi
else
  fail "lintian is not installed"
fi

echo
echo "install and package: $failures failure(s)"
((failures == 0))
