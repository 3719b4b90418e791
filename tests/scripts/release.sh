#!/usr/bin/env bash
# Builds the release files into dist/ (or --dist DIR), from scratch:
#
#   tests/scripts/release.sh        (or: make release)
#
#   velta-<version>-linux-x86-64        static Linux programs (VELTA_STATIC): one file
#   velta-<version>-linux-i386          each, for any distribution and for Android
#   velta-<version>-linux-armhf         (aarch64, in Termux or DroidFish)
#   velta-<version>-linux-aarch64
#   velta-<version>-windows-x86-64.exe  the Windows program (mingw-w64, static)
#   velta_<version>_<arch>.deb          the Debian package of this machine's build
#   SHA256SUMS                          sha256sum of every file above
#
# The version comes from CMakeLists.txt (project(velta VERSION ...)), the one place
# it is written. Every program is stripped and checked: its bench 6 must give the
# signature 715919 (under qemu-user without a sysroot for the static ARM and i386
# programs, under Wine for Windows when Wine is installed).
#
# The x86-64 program and the .deb are profile-guided ("make profile-build":
# clang++ where installed, trained by velta bench and bench_perft; the .deb
# reuses that profile). The cross-built programs are not: their compiler is
# g++, whose profile-guided program measured no faster than its plain one.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DIST=$SOURCE_DIR/dist
WORK=$SOURCE_DIR/build-release
JOBS=${JOBS:-4}
while (($#)); do
  case $1 in
    --dist) DIST=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
VERSION=$(sed -n 's/^project(velta VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$VERSION" ] || { echo "no version in CMakeLists.txt" >&2; exit 1; }
SIGNATURE=715919
rm -rf "$DIST" "$WORK"
mkdir -p "$DIST" "$WORK"
DIST=$(cd "$DIST" && pwd)
WORK=$(cd "$WORK" && pwd)

# build NAME TOOLCHAIN STRIP OUTPUT [CMAKE ARGS...]
build() {
  local name=$1 toolchain=$2 strip=$3 output=$4
  shift 4
  local dir=$WORK/$name args=(-DCMAKE_BUILD_TYPE=Release -DVELTA_TESTS=OFF "$@")
  [ -n "$toolchain" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$SOURCE_DIR/$toolchain")
  echo "--- $name"
  cmake -S "$SOURCE_DIR" -B "$dir" "${args[@]}" >"$WORK/$name.log" 2>&1
  cmake --build "$dir" -j "$JOBS" --target velta >>"$WORK/$name.log" 2>&1
  local program=$dir/velta
  [ -f "$program.exe" ] && program=$program.exe
  "$strip" -o "$DIST/$output" "$program"
}

# check FILE [RUNNER...]: bench 6 of the program gives the signature.
check() {
  local file=$1
  shift
  local nodes
  nodes=$(cd "$WORK" && "$@" "$DIST/$file" bench 6 2>/dev/null | tr -d '\r' |
    sed -n 's/^\([0-9]*\) nodes .*/\1/p')
  if [ "$nodes" != "$SIGNATURE" ]; then
    echo "$file: bench 6 gave '${nodes:-nothing}', expected $SIGNATURE" >&2
    exit 1
  fi
  echo "  $file: bench 6 gives $nodes nodes"
}

P=velta-$VERSION
echo "--- x86-64 (profile-guided)"
make -C "$SOURCE_DIR" -j "$JOBS" profile-build EXE="$WORK/velta-x86-64" PGO_DIR="$WORK/x86-64" \
  CMAKE_FLAGS=-DVELTA_STATIC=ON >"$WORK/x86-64.log" 2>&1 ||
  { tail -20 "$WORK/x86-64.log" >&2; exit 1; }
strip -o "$DIST/$P-linux-x86-64" "$WORK/velta-x86-64"
check "$P-linux-x86-64"
# The compiler make chose, for the .deb to use the same profile.
PGO_COMPILER=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$WORK/x86-64/CMakeCache.txt")
build i386 cmake/toolchain-i686.cmake i686-linux-gnu-strip "$P-linux-i386" -DVELTA_STATIC=ON
check "$P-linux-i386" qemu-i386
build armhf cmake/toolchain-armhf.cmake arm-linux-gnueabihf-strip "$P-linux-armhf" -DVELTA_STATIC=ON
check "$P-linux-armhf" qemu-arm
build aarch64 cmake/toolchain-aarch64.cmake aarch64-linux-gnu-strip "$P-linux-aarch64" \
  -DVELTA_STATIC=ON
check "$P-linux-aarch64" qemu-aarch64
build windows cmake/toolchain-windows-x86_64.cmake x86_64-w64-mingw32-strip \
  "$P-windows-x86-64.exe"
if command -v wine >/dev/null 2>&1; then
  WINEDEBUG=-all check "$P-windows-x86-64.exe" wine
fi

echo "--- deb"
cmake -S "$SOURCE_DIR" -B "$WORK/deb" -DCMAKE_BUILD_TYPE=Release -DVELTA_TESTS=OFF \
  -DVELTA_DEBIAN=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_COMPILER="$PGO_COMPILER" \
  -DVELTA_PGO=USE -DVELTA_PGO_DIR="$WORK/x86-64/pgo-data" >"$WORK/deb.log" 2>&1
cmake --build "$WORK/deb" -j "$JOBS" >>"$WORK/deb.log" 2>&1
(cd "$WORK/deb" && cpack >>"$WORK/deb.log" 2>&1)
cp "$WORK"/deb/velta_"$VERSION"_*.deb "$DIST/"

(cd "$DIST" && sha256sum -- * >SHA256SUMS)
echo
echo "release $VERSION in $DIST:"
(cd "$DIST" && for f in *; do printf '  %-36s %9d bytes\n' "$f" "$(stat -c %s "$f")"; done)
