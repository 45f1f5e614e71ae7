#!/usr/bin/env bash
# Installs what this machine lacks, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

# Each stage's heading, and at the end the time each one took.
stage="" started=$SECONDS times=()
step() {
    [ -z "$stage" ] || times+=("$(printf '%5d s  %s' $((SECONDS - started)) "$stage")")
    stage=$1 started=$SECONDS
    [ -z "$stage" ] || printf '\n=== %s\n' "$stage"
}
summary() {
    step ""
    printf '\n=== times\n'
    printf '%s\n' "${times[@]}"
}
trap summary EXIT

step "the mutation table: each deliberate fault still applies to the code"
# At once, with nothing installed: a fault written against code that has changed since would
# otherwise show only in a long run of scripts/test-mutants.
command -v python3 >/dev/null || scripts/need python3
scripts/test-mutants --check

step "packages"
# Compilers, tools and emulators for every stage below: Debian's cross compilers and
# qemu-user for its other architectures, MinGW-w64 and Wine for Windows.
# shellcheck disable=SC2191 # PACKAGE=FILE, as scripts/need reads them: no array index
packages=(
    cmake=/usr/bin/cmake g++=/usr/bin/g++ ninja-build=/usr/bin/ninja python3=/usr/bin/python3
    binutils=/usr/bin/as dpkg-dev=/usr/bin/dpkg-parsechangelog
    googletest=/usr/src/googletest/CMakeLists.txt clang-format=/usr/bin/clang-format
    strace=/usr/bin/strace valgrind=/usr/bin/valgrind clang=/usr/bin/clang++ man-db=/usr/bin/man
    groff-base=/usr/bin/groff
    tmux=/usr/bin/tmux clang-tidy=/usr/bin/clang-tidy xvfb=/usr/bin/Xvfb xdotool=/usr/bin/xdotool
    shellcheck=/usr/bin/shellcheck pyflakes3=/usr/bin/pyflakes3
    libclang-rt-14-dev=/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
    qemu-user=/usr/bin/qemu-s390x
    mingw-w64=/usr/bin/x86_64-w64-mingw32-g++-posix
    g++-mingw-w64-i686-posix=/usr/bin/i686-w64-mingw32-g++-posix
    wine=/usr/bin/wine wine64=/usr/lib/wine/wine64 file=/usr/bin/file
    unzip=/usr/bin/unzip lintian=/usr/bin/lintian strip-nondeterminism=/usr/bin/strip-nondeterminism
    debootstrap=/usr/sbin/debootstrap debhelper=/usr/bin/dh locales=/usr/share/i18n/locales/cs_CZ
)
# A cross compiler for each architecture of the one list (cmake/platforms.cmake).
scripts/need cmake=/usr/bin/cmake
while read -r _ triplet _ _; do
    packages+=("g++-$triplet=/usr/bin/$triplet-g++")
done < <(cmake -P cmake/platforms.cmake)
# Wine's 32-bit loader comes from Debian's i386 architecture, which dpkg must be told of
# first. Where the kernel runs no 32-bit code, it runs in a virtual machine on Debian's own
# kernel (scripts/wine-vm), which needs qemu, the kernel package and busybox; their
# recommended packages (firmware, a desktop's worth of qemu's) it does not need. The probe
# needs an assembler and a linker.
scripts/need binutils=/usr/bin/as python3=/usr/bin/python3
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
packages+=(wine32:i386=/usr/lib/wine/wine)
status=0
scripts/probe-32-bit || status=$?
case $status in
0) ;;
1)
    scripts/need --no-install-recommends qemu-system-x86=/usr/bin/qemu-system-x86_64 \
        linux-image-amd64 busybox-static=/bin/busybox cpio=/usr/bin/cpio kmod=/usr/sbin/modinfo
    ;;
*) exit 1 ;;
esac
scripts/need "${packages[@]}"
# The Windows tests run a program under Wine in a Czech locale, for the OEM code page 852.
locale -a | grep -qix 'cs_CZ.utf8' || localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8

step "format"
scripts/check-format

step "release: unit and end-to-end tests"
scripts/configure release >/dev/null
cmake --build --preset release
ctest --preset release

step "static analysis: the scripts (shellcheck, pyflakes), clang-tidy over the release and windows-x64 builds' sources"
scripts/check-scripts
scripts/configure windows-x64 >/dev/null
scripts/check-tidy

step "asan: unit and end-to-end tests under AddressSanitizer and UBSan"
scripts/configure asan >/dev/null
cmake --build --preset asan
ctest --preset asan

step "valgrind: end-to-end runs under memcheck"
# The dynamically linked debug build: static glibc's own start-up upsets memcheck.
scripts/configure debug >/dev/null
cmake --build --preset debug --target prumer
scripts/test-valgrind build/debug

step "fuzz: each target from its corpus"
CC=clang CXX=clang++ scripts/configure fuzz >/dev/null
cmake --build --preset fuzz
scripts/test-fuzz

step "habits: a plain CMake build, Debian's packaging tools, a tarball built by a user not root"
scripts/test-habits

step "Debian's other architectures: each built by its cross compiler and tested under qemu-user"
scripts/test-cross

step "windows: both builds, each tested under Wine where it can run"
scripts/test-windows

step "toolchains: Debian 13's and unstable's GCC and clang, libstdc++ and libc++; Debian 12's clang with libc++"
scripts/test-toolchains

step "hardening: every shipped program carries its protections"
# Every preset that inherits "shipped", which cmake/platforms.cmake finds in the presets.
mapfile -t shipped < <(cmake -DPRUMER_PRINT=shipped -P cmake/platforms.cmake | sed 's|^|build/|')
[ ${#shipped[@]} -gt 0 ] || { echo "no preset inherits shipped" >&2; exit 1; }
scripts/check-hardening "${shipped[@]}"

step "install and packages: lintian, every .deb and both zips, two builds giving the same bytes"
scripts/test-package
