#!/usr/bin/env bash
# Configures the graph of checks (scripts/CMakeLists.txt) into build/checks and runs the
# chosen stages' checks side by side, each a CTest test labelled with its stage. A check
# requires the checks that install what it needs of the machine (needs.NAME, scripts/need)
# and the builds it reads, which CTest runs first. Then the summary, whose last lines are the
# checks that failed, with their failed cases and the logs to read, and the counts.
#
# Usage: ./test.sh [--skips] [STAGE...]
#                        the stages given, or every stage but those that run only when
#                        named; with --skips, each test skipped by design listed too
#        ./test.sh --list  the stages: what each proves, its checks, root, variables
set -euo pipefail
cd "$(dirname "$0")"
started=$SECONDS

# What the graph itself needs, then the graph.
scripts/need graph
cmake -S scripts -B build/checks -G Ninja -DPRUMER_PROCESSORS="$(nproc)" >/dev/null
if [ "${1:-}" = --list ]; then
    exec scripts/checks stages
fi
skips=()
if [ "${1:-}" = --skips ]; then
    skips=(--skips)
    shift
fi
chosen=("$@")
if [ $# -eq 0 ]; then
    mapfile -t chosen < <(scripts/checks defaults)
    [ ${#chosen[@]} -gt 0 ] || { echo "test.sh: the graph declares no stage to run" >&2; exit 1; }
fi

# One check more than the processors: a check that waits (for a download, for a program
# asleep at a console) leaves its processor to another.
# Each suite's CTest keeps its record of each case in build/checks/cases, and the graph its
# own in build/checks/checks.xml; the summary reads them, and the verdicts that checks left
# in build/checks/verdicts.
labels=$(IFS='|'; echo "${chosen[*]}")
rm -rf build/checks/cases build/checks/verdicts build/checks/logs
mkdir -p build/checks/cases build/checks/verdicts
status=0
ctest --test-dir build/checks -j "$(($(nproc) + 1))" -L "^($labels)\$" --no-tests=error \
    --output-on-failure --test-output-size-failed 4194304 \
    --output-junit "$PWD/build/checks/checks.xml" || status=$?
scripts/checks summary "${skips[@]}" --took $((SECONDS - started)) --stages "${chosen[@]}" ||
    status=1
exit $status
