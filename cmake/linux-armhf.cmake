# Debian's armhf: 32-bit ARM with hardware floating point; char is unsigned, long is 32 bits.
set(PRUMER_DEBIAN_ARCH armhf)
set(PRUMER_TRIPLET arm-linux-gnueabihf)
set(PRUMER_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
