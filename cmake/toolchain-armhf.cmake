# Cross build for 32-bit ARM Linux (ARMv7, hard-float ABI) with Debian's
# g++-arm-linux-gnueabihf.
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
#
# Programs and tests run under qemu-user (qemu-arm) with the cross sysroot,
# so ctest works on an x86-64 machine without binfmt registration.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(VELTA_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${VELTA_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELTA_CROSS_TRIPLE}-g++)

# The compiler's defaults (ARMv7-A, VFPv3-D16, hard float) have no fused
# multiply-add; contraction is switched off anyway so that double results
# match the x86-64 and i386 builds on any FPU.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# Libraries, headers and CMake packages come from the cross sysroot only, so
# the host's x86-64 GoogleTest is never picked up; GoogleTest is then built
# from /usr/src/googletest. Build tools come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VELTA_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm;-L;/usr/${VELTA_CROSS_TRIPLE})
