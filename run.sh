#!/usr/bin/env bash
# Builds the program (if needed) and starts it on this terminal.
set -euo pipefail
cd "$(dirname "$0")"
say() { echo "run.sh: $*" >&2; }

# What a tool on the PATH lacks, by the Debian package that brings it (the packages that
# building needs, from scripts/packages.txt): a C++ compiler (the one CXX names, or any CMake
# would find), CMake, and Ninja, or else make.
missing() {
    local package file
    while IFS='=' read -r package file; do
        case ${file##*/} in
        g++)
            command -v "${CXX:-c++}" >/dev/null || command -v g++ >/dev/null ||
                command -v clang++ >/dev/null || echo "$package"
            ;;
        ninja) command -v ninja >/dev/null || command -v make >/dev/null || echo "$package" ;;
        *) command -v "${file##*/}" >/dev/null || echo "$package" ;;
        esac
    done < <(scripts/packages --files build)
}
mapfile -t lacking < <(missing)
if [ ${#lacking[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
        say "building prumer needs ${lacking[*]}, which this machine lacks;" \
            "on Debian: sudo apt-get install ${lacking[*]}"
        exit 1
    fi
    say "installing ${lacking[*]} to build prumer"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${lacking[@]}" >/dev/null
fi

# The release preset, with make where Ninja is missing (in a folder of its own: a folder
# keeps the generator it was first configured with).
configure=(cmake --preset release) build=build/release generated=build/release/build.ninja
if ! command -v ninja >/dev/null; then
    configure+=(-G "Unix Makefiles" -B build/release-make) build=build/release-make
    generated=$build/Makefile
fi

# The build says nothing unless it fails; the first one takes a while, and says so.
mkdir -p build
log=build/run.log
[ -x "$build/prumer" ] || say "building prumer for its first run"
if ! { [ -f "$generated" ] || "${configure[@]}"; } >"$log" 2>&1 ||
    ! cmake --build "$build" --target prumer >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
exec "$build/prumer" "$@"
