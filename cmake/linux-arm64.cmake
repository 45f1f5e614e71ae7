# Debian's arm64: 64-bit ARM; char is unsigned.
set(PRUMER_DEBIAN_ARCH arm64)
set(PRUMER_TRIPLET aarch64-linux-gnu)
set(PRUMER_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
