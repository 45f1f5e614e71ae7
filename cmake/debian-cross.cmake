# What every cross build for another Debian architecture shares. The toolchain file of each
# sets PRUMER_TRIPLET (the GNU triplet of Debian's cross compiler, package g++-<triplet>),
# PRUMER_DEBIAN_ARCH (Debian's name of the architecture, which the .deb carries),
# CMAKE_SYSTEM_PROCESSOR and the qemu-user program that runs the build's programs here.
# The program is linked statically and needs nothing else to run; the unit tests are not,
# and qemu finds their libraries in the cross compiler's own tree.
set(CMAKE_SYSTEM_NAME Linux)
# The project is C++ only, but GoogleTest, built with it, enables C as well.
set(CMAKE_C_COMPILER ${PRUMER_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PRUMER_TRIPLET}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${PRUMER_QEMU} -L /usr/${PRUMER_TRIPLET})
# Nothing is looked up in the target's tree: the cross compiler finds its own headers and
# libraries, and the only program looked for (Python, for the tests) runs here.
