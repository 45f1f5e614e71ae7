# Debian's riscv64: 64-bit RISC-V; char is unsigned.
set(PRUMER_DEBIAN_ARCH riscv64)
set(PRUMER_TRIPLET riscv64-linux-gnu)
set(PRUMER_QEMU qemu-riscv64)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
