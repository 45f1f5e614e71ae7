#!/usr/bin/env bash
# Installs what this machine lacks, builds every configuration and runs every test.
#
# Usage: ./test.sh             every stage, in order
#        ./test.sh STAGE...    the packages, then the named stages alone, in their order
#        ./test.sh --list      the stages' names, what each does and whose builds it reads
set -euo pipefail
cd "$(dirname "$0")"

# The stages in their order, each with its heading; and those that read builds that other
# stages make, which must have run before (in this run or an earlier one).
order=(mutants format release static asan valgrind fuzz habits cross windows toolchains
    hardening packages)
declare -A heading=(
    [mutants]="the mutation table: each deliberate fault still applies to the code"
    [format]="format"
    [release]="release: unit and end-to-end tests"
    [static]="static analysis: the scripts (shellcheck, pyflakes), clang-tidy over the release and windows-x64 builds' sources"
    [asan]="asan: unit and end-to-end tests under AddressSanitizer and UBSan"
    [valgrind]="valgrind: end-to-end runs under memcheck"
    [fuzz]="fuzz: each target from its corpus"
    [habits]="habits: a plain CMake build, Debian's packaging tools, a tarball built by a user not root"
    [cross]="Debian's other architectures: each built by its cross compiler and tested under qemu-user"
    [windows]="windows: both builds, each tested under Wine where it can run"
    [toolchains]="toolchains: Debian 13's and unstable's GCC and clang, libstdc++ and libc++; Debian 12's clang with libc++"
    [hardening]="hardening: every shipped program carries its protections"
    [packages]="install and packages: lintian, every .deb and both zips, two builds giving the same bytes"
)
declare -A reads=([hardening]="release cross windows" [packages]="release cross windows")

if [ "${1:-}" = --list ]; then
    for name in "${order[@]}"; do
        printf '%-11s %s\n' "$name" "${heading[$name]}"
        [ -z "${reads[$name]:-}" ] || printf '%-11s (reads the builds of: %s)\n' "" "${reads[$name]}"
    done
    exit 0
fi
for name in "$@"; do
    [ -n "${heading[$name]:-}" ] || { echo "test.sh: no stage $name (./test.sh --list)" >&2; exit 2; }
done
chosen() { [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; }
selected=()
for name in "${order[@]}"; do
    if chosen "$@"; then selected+=("$name"); fi
done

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

stage_mutants() {
    # At once, with nothing installed: a fault written against code that has changed since
    # would otherwise show only in a long run of scripts/test-mutants.
    command -v python3 >/dev/null || scripts/need python3
    scripts/test-mutants --check
}
if [[ " ${selected[*]} " == *" mutants "* ]]; then
    step "${heading[mutants]}"
    stage_mutants
fi

step "what the machine lacks: Debian packages and more"
# Compilers, tools and emulators for every stage below, from the one list of the packages the
# project needs (scripts/packages.txt): Debian's cross compilers and qemu-user for its other
# architectures, MinGW-w64 and Wine for Windows, and more.
mapfile -t packages < <(scripts/packages --need build tests toolchains checks)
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
    mapfile -t vm < <(scripts/packages --need vm)
    scripts/need --no-install-recommends "${vm[@]}"
    ;;
*) exit 1 ;;
esac
scripts/need "${packages[@]}"
# The fuzzer's runtime goes with the release's own clang, whose major version its package
# bears (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on Debian 13).
scripts/need "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
# pivot_root, with which the toolchain stage enters its systems: util-linux's up to Debian 13,
# util-linux-extra's in Debian unstable.
command -v pivot_root >/dev/null || scripts/need util-linux-extra
# The Windows tests run a program under Wine in a Czech locale, for the OEM code page 852.
locale -a | grep -qix 'cs_CZ.utf8' || localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8

stage_format() {
    scripts/check-format
}

# A preset configured, built and tested by its own test preset.
preset_tests() {
    scripts/configure "$1" >/dev/null
    cmake --build --preset "$1"
    ctest --preset "$1"
}

stage_release() {
    preset_tests release
}

stage_static() {
    scripts/check-scripts
    scripts/configure release >/dev/null
    scripts/configure windows-x64 >/dev/null
    scripts/check-tidy
}

stage_asan() {
    preset_tests asan
}

stage_valgrind() {
    # The dynamically linked debug build: static glibc's own start-up upsets memcheck.
    scripts/configure debug >/dev/null
    cmake --build --preset debug --target prumer
    scripts/test-valgrind build/debug
}

stage_fuzz() {
    CC=clang CXX=clang++ scripts/configure fuzz >/dev/null
    cmake --build --preset fuzz
    scripts/test-fuzz
}

stage_habits() {
    scripts/test-habits
}

stage_cross() {
    scripts/test-cross
}

stage_windows() {
    scripts/test-windows
}

stage_toolchains() {
    scripts/test-toolchains
}

stage_hardening() {
    # Every preset that inherits "shipped", which cmake/platforms.cmake finds in the presets.
    local shipped
    mapfile -t shipped < <(cmake -DPRUMER_PRINT=shipped -P cmake/platforms.cmake | sed 's|^|build/|')
    [ ${#shipped[@]} -gt 0 ] || { echo "no preset inherits shipped" >&2; exit 1; }
    scripts/check-hardening "${shipped[@]}"
}

stage_packages() {
    scripts/test-package
}

for name in "${selected[@]}"; do
    [ "$name" != mutants ] || continue
    step "${heading[$name]}"
    "stage_$name"
done
