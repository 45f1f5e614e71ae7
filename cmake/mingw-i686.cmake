# Cross-compiling for 32-bit Windows with MinGW-w64. SSE2 arithmetic, not the x87 unit's
# extended precision, so the mean is the same binary64 value as on every other build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Its programs run under Wine's 32-bit loader in a 32-bit prefix, like a 32-bit Windows.
set(PRUMER_WINE_LOADER /usr/lib/wine/wine)
set(PRUMER_WINE_ARCH win32)
