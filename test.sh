#!/usr/bin/env bash
# Installs what this machine lacks, builds every configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

step() { printf '\n=== %s\n' "$*"; }

step "packages"
scripts/need cmake g++ ninja-build python3 googletest strace valgrind clang \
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

step "windows: both builds, the 64-bit one tested under Wine"
scripts/need mingw-w64 wine wine64 file
scripts/test-windows

step "install and packages"
scripts/need dpkg-dev unzip
scripts/test-package
