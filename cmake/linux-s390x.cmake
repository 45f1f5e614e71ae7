# Debian's s390x: 64-bit IBM Z, big-endian; char is unsigned.
set(PRUMER_DEBIAN_ARCH s390x)
set(PRUMER_TRIPLET s390x-linux-gnu)
set(PRUMER_QEMU qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
