# Cross-compiling for 32-bit Windows with MinGW-w64. SSE2 arithmetic, not the x87 unit's
# extended precision, so the mean is the same binary64 value as on every other build.
set(PRUMER_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# Its programs run under Wine's 32-bit loader in a 32-bit prefix, like a 32-bit Windows.
set(PRUMER_WINE_LOADER /usr/lib/wine/wine)
set(PRUMER_WINE_ARCH win32)
