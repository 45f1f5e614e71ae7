#!/usr/bin/env bash
# Installs what this machine lacks, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

step() { printf '\n=== %s\n' "$*"; }

step "packages"
scripts/need cmake=/usr/bin/cmake g++=/usr/bin/g++ ninja-build=/usr/bin/ninja \
    python3=/usr/bin/python3 googletest=/usr/src/googletest/CMakeLists.txt \
    strace=/usr/bin/strace valgrind=/usr/bin/valgrind clang=/usr/bin/clang++ man-db=/usr/bin/man \
    tmux=/usr/bin/tmux \
    libclang-rt-14-dev=/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a

step "format"
scripts/check-format

step "release: unit and end-to-end tests"
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release

step "asan: unit and end-to-end tests under AddressSanitizer and UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

step "valgrind: end-to-end runs under memcheck"
# The dynamically linked debug build: static glibc's own start-up upsets memcheck.
cmake --preset debug >/dev/null
cmake --build --preset debug --target prumer
scripts/test-valgrind build/debug

step "fuzz: each target from its corpus"
CC=clang CXX=clang++ cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scripts/test-fuzz

step "windows: both builds, each tested under Wine where it can run"
scripts/need mingw-w64=/usr/bin/x86_64-w64-mingw32-g++-posix \
    g++-mingw-w64-i686-posix=/usr/bin/i686-w64-mingw32-g++-posix wine=/usr/bin/wine \
    wine64=/usr/lib/wine/wine64 file=/usr/bin/file
scripts/test-windows

step "install and packages: lintian, both zips, two builds that must give the same bytes"
scripts/need unzip=/usr/bin/unzip lintian=/usr/bin/lintian
scripts/test-package
