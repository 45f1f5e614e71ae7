# Debian's armel: 32-bit ARM with the soft-float ABI (floating point in library calls);
# char is unsigned, long is 32 bits.
set(PRUMER_DEBIAN_ARCH armel)
set(PRUMER_TRIPLET arm-linux-gnueabi)
set(PRUMER_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
