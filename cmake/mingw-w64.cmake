# QuorvelGBA - CMake toolchain file for a 64-bit Windows build with Debian's mingw-w64.
#
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.cmake && cmake --build build-win
#
# gives build-win/bin/quorvelgba.exe, which needs nothing but the system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The win32 thread variant: the tool has one thread, and this variant's runtime has no
# winpthread DLL to carry along. The plain names follow Debian's alternatives and are the
# fallback where only one variant is installed.
set(_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_mingw}-gcc-win32 ${_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_mingw}-g++-win32 ${_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_mingw}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static C and C++ runtimes: no libgcc_s, libstdc++ or libwinpthread DLL beside the .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# There is no GoogleTest for this target; the Windows build is tested under Wine from the
# native build instead.
set(QUORVELGBA_TESTS OFF CACHE BOOL "Build the test suite")
