# Cross-compiling for 32-bit Windows with MinGW-w64, for every processor that Windows 7 runs
# on, SSE2 or not: the mean is the same binary64 value in the x87 unit (see ComputeMean).
set(PRUMER_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_SYSTEM_PROCESSOR X86)
# Its programs run under Wine's 32-bit loader in a 32-bit prefix, like a 32-bit Windows.
set(PRUMER_WINE_LOADER /usr/lib/wine/wine)
set(PRUMER_WINE_ARCH win32)
