#!/usr/bin/env bash
# Builds the program (if needed) and starts it on this terminal.
set -euo pipefail
cd "$(dirname "$0")"
# A compiler, CMake and Ninja are all that building the program needs.
scripts/need cmake=/usr/bin/cmake g++=/usr/bin/g++ ninja-build=/usr/bin/ninja >&2
# The build says nothing unless it fails; the first one takes a while, and says so.
mkdir -p build
log=build/run.log
[ -x build/release/prumer ] || echo "run.sh: building prumer for its first run" >&2
if ! { [ -f build/release/build.ninja ] || cmake --preset release; } >"$log" 2>&1 ||
    ! cmake --build --preset release --target prumer >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
exec build/release/prumer "$@"
