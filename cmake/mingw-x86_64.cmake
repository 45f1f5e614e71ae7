# Cross-compiling for 64-bit Windows with MinGW-w64.
set(PRUMER_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# Its programs run under Wine's 64-bit loader.
set(PRUMER_WINE_LOADER /usr/lib/wine/wine64)
set(PRUMER_WINE_ARCH win64)
