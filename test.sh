#!/usr/bin/env bash
# Installs what the chosen stages need, then runs their checks side by side: the graph of
# CTest tests that scripts/CMakeLists.txt makes, each labelled with its stage, each stage a
# row of the table in docs/DEVELOPING.md.
#
# Usage: ./test.sh             every stage
#        ./test.sh STAGE...    those stages, with the builds of other stages that they read
#        ./test.sh --list      the stages and what each proves
set -euo pipefail
cd "$(dirname "$0")"
started=$SECONDS

# The stages and what each proves: the developers' guide's table of them, in its section
# "The stages".
stages() {
    awk -F' [|] ' '/^#/ { section = $0 == "### The stages" } section && /^[|] `[a-z0-9]+` [|] / {
        gsub(/^[|] `|`$/, "", $1); print $1 "\t" $2 }' docs/DEVELOPING.md
}
if [ "${1:-}" = --list ]; then
    stages | awk -F'\t' '{ printf "%-11s %s\n", $1, $2 }'
    exit 0
fi
mapfile -t known < <(stages | cut -f1)
[ ${#known[@]} -gt 0 ] || { echo "test.sh: docs/DEVELOPING.md names no stage" >&2; exit 1; }
for name in "$@"; do
    [[ " ${known[*]} " == *" $name "* ]] || { echo "test.sh: no stage $name (./test.sh --list)" >&2; exit 2; }
done
chosen=("$@")
[ $# -gt 0 ] || chosen=("${known[@]}")

# What the graph itself needs; then the graph, which tells which stages' checks each stage
# needs run first (build/checks/stages.txt); then what all of those need.
# shellcheck disable=SC2046 # one package a word
scripts/need $(scripts/packages --need all)
cmake -S scripts -B build/checks -G Ninja -DPRUMER_PROCESSORS="$(nproc)" >/dev/null
declare -A needed=()
add() {
    local stage=$1 other
    [ -z "${needed[$stage]:-}" ] || return 0
    needed[$stage]=1
    for other in $(awk -v stage="$stage" '$1 == stage { $1 = ""; print }' build/checks/stages.txt); do
        add "$other"
    done
}
for stage in "${chosen[@]}"; do add "$stage"; done
mapfile -t packages < <(scripts/packages --need "${!needed[@]}")
scripts/need "${packages[@]}"
# Where the kernel runs no 32-bit code, the 32-bit Windows tests run in a virtual machine on
# Debian's own kernel (scripts/wine-vm), which needs its packages, but not those they only
# recommend (firmware, a desktop's worth of qemu's).
if [ -n "${needed[windows]:-}" ]; then
    status=0
    scripts/probe-32-bit || status=$?
    [ "${PRUMER_WINE_VM:-}" != 1 ] || status=1
    case $status in
    0) ;;
    1) mapfile -t vm < <(scripts/packages --need vm) && scripts/need --no-install-recommends "${vm[@]}" ;;
    *) exit 1 ;;
    esac
fi
# The Windows tests (and the Windows build's coverage) run a program under Wine in a Czech
# locale, for the OEM code page 852; the second build of the reproducibility check is made
# in it.
if [ -n "${needed[windows]:-}${needed[packages]:-}${needed[coverage]:-}" ]; then
    locale -a | grep -qix 'cs_CZ.utf8' || localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
fi

# One check more than the processors: a check that waits (for a download, for a program
# asleep at a console) leaves its processor to another.
labels=$(IFS='|'; echo "${chosen[*]}")
status=0
ctest --test-dir build/checks -j "$(($(nproc) + 1))" -L "^($labels)\$" --no-tests=error \
    --output-on-failure || status=$?
echo "test.sh: ${chosen[*]}: $((SECONDS - started)) s in all"
exit $status
