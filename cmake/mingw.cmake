# What both MinGW-w64 toolchain files share; each sets PRUMER_MINGW_TRIPLET first. The
# compilers are the POSIX-threads ones, whose standard library has std::mutex, which
# GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${PRUMER_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRUMER_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PRUMER_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PRUMER_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
