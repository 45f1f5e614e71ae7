# Debian's mipsel: 32-bit MIPS, little-endian; char is signed, long is 32 bits, and the
# system's error numbers differ from other Linux architectures' (ECONNRESET is 131).
set(PRUMER_DEBIAN_ARCH mipsel)
set(PRUMER_TRIPLET mipsel-linux-gnu)
set(PRUMER_QEMU qemu-mipsel)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
