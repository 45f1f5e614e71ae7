#!/usr/bin/env bash
# Builds the program (if needed) and starts it on this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/need cmake=/usr/bin/cmake g++=/usr/bin/g++ ninja-build=/usr/bin/ninja \
    python3=/usr/bin/python3 googletest=/usr/src/googletest/CMakeLists.txt \
    dpkg-dev=/usr/bin/dpkg-parsechangelog >&2
if [ ! -f build/release/build.ninja ]; then
    cmake --preset release >/dev/null
fi
cmake --build --preset release --target prumer >/dev/null
exec build/release/prumer "$@"
