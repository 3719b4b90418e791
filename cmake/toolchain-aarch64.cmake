# Cross build for 64-bit ARM Linux (ARMv8-A: Raspberry Pi 4 and 5, ARM
# laptops and servers, Android phones with a static build) with Debian's
# g++-aarch64-linux-gnu.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake
#
# Programs and tests run under qemu-user (qemu-aarch64) with the cross
# sysroot, so ctest works on an x86-64 machine without binfmt registration.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VELTA_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VELTA_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELTA_CROSS_TRIPLE}-g++)

# ARMv8 has fused multiply-add: contraction is switched off so that double
# results match the x86-64, i386 and armhf builds.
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

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/usr/${VELTA_CROSS_TRIPLE})
