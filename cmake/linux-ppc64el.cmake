# Debian's ppc64el: 64-bit little-endian POWER; char is unsigned.
set(PRUMER_DEBIAN_ARCH ppc64el)
set(PRUMER_TRIPLET powerpc64le-linux-gnu)
set(PRUMER_QEMU qemu-ppc64le)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
