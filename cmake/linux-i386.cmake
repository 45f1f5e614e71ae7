# Debian's i386: 32-bit x86 with no SSE2 assumed, so the x87 unit does the arithmetic;
# long is 32 bits.
set(PRUMER_DEBIAN_ARCH i386)
set(PRUMER_TRIPLET i686-linux-gnu)
set(PRUMER_QEMU qemu-i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
