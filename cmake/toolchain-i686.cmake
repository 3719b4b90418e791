# Cross build for i386 Linux with Debian's g++-i686-linux-gnu.
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake
#
# Tests run the programs through the sysroot's 32-bit loader, natively, where
# the x86-64 kernel runs 32-bit programs (as Debian's kernels do), and under
# qemu-user (qemu-i386) otherwise; either way ctest works on an x86-64
# machine without binfmt registration. (qemu-i386 7.2 cannot start threads
# with this C library, so under it the tests that search with several
# threads are skipped.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VELTA_CROSS_TRIPLE i686-linux-gnu)
set(CMAKE_C_COMPILER ${VELTA_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELTA_CROSS_TRIPLE}-g++)

# Floating-point math in SSE2 registers instead of the x87 stack: x87 keeps
# intermediate results in 80-bit precision, so the few double computations
# that feed integer tables (strength limiting, evaluation tables) could round
# differently from the x86-64 and ARM builds. This needs a processor with
# SSE2 (Pentium 4 / Athlon 64 or later). Contraction into fused multiply-add
# is switched off so no build fuses where another does not.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -ffp-contract=off")

# Libraries, headers and CMake packages come from the cross sysroot only, so
# the host's x86-64 GoogleTest is never picked up; GoogleTest is then built
# from /usr/src/googletest. Build tools come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VELTA_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(VELTA_I386_LOADER /usr/${VELTA_CROSS_TRIPLE}/lib/ld-linux.so.2)
execute_process(COMMAND ${VELTA_I386_LOADER} --version RESULT_VARIABLE VELTA_I386_NATIVE
  OUTPUT_QUIET ERROR_QUIET TIMEOUT 10)
if(VELTA_I386_NATIVE EQUAL 0)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELTA_I386_LOADER};--library-path;/usr/${VELTA_CROSS_TRIPLE}/lib)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386;-L;/usr/${VELTA_CROSS_TRIPLE})
  set(VELTA_EMULATOR_WITHOUT_THREADS ON)
endif()
