# Debian's mips64el: 64-bit MIPS, little-endian, the n64 ABI; MIPS's own error numbers.
set(PRUMER_DEBIAN_ARCH mips64el)
set(PRUMER_TRIPLET mips64el-linux-gnuabi64)
set(PRUMER_QEMU qemu-mips64el)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
