# Cross build of velta.exe for 64-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-x86-64), the posix thread model (std::mutex and
# std::condition_variable need it):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-windows-x86_64.cmake
#
# The C and C++ runtimes are linked into the program, so velta.exe is one
# file. The tests are not built (they drive the engine through POSIX pipes);
# the Linux test programs drive velta.exe under Wine instead (see
# tests/scripts/windows_wine.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELTA_CROSS_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VELTA_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTA_CROSS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELTA_CROSS_TRIPLE}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${VELTA_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
set(VELTA_TESTS OFF CACHE BOOL "" FORCE)
