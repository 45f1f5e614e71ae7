#!/usr/bin/env bash
# Configures the graph of checks (scripts/CMakeLists.txt) into build/checks, asks it which
# checks the chosen stages select, with the checks they need run first, installs what those
# checks say they need, and runs them side by side: each check a CTest test labelled with its
# stage.
#
# Usage: ./test.sh             every stage but those that run only when named
#        ./test.sh STAGE...    those stages, with the builds of other stages that they read
#        ./test.sh --list      the stages and what each proves
set -euo pipefail
cd "$(dirname "$0")"
started=$SECONDS

# What the graph itself needs, then the graph.
# shellcheck disable=SC2046 # one package a word
scripts/need $(scripts/packages --need graph)
configure() {
    cmake -S scripts -B build/checks -G Ninja -DPRUMER_PROCESSORS="$(nproc)" >/dev/null
}
configure
if [ "${1:-}" = --list ]; then
    exec scripts/checks stages
fi
chosen=("$@")
if [ $# -eq 0 ]; then
    defaults=$(scripts/checks defaults)
    [ -n "$defaults" ] || { echo "test.sh: the graph declares no stage to run" >&2; exit 1; }
    mapfile -t chosen <<<"$defaults"
fi

# What the chosen checks need: packages and groups of scripts/packages.txt, the group vm
# without what it only recommends, the Czech locale (the Windows tests' OEM code page 852,
# and the reproducibility check's second build), and root. A need can depend on what is
# installed (scripts/probe-32-bit needs an assembler), so the graph is asked again once.
install() {
    local needs need packages=() vm="" locale=""
    needs=$(scripts/checks needs "${chosen[@]}")
    for need in $needs; do
        case $need in
        root)
            [ "$(id -u)" -eq 0 ] ||
                { echo "test.sh: ${chosen[*]}: some of these checks run as root" >&2; exit 1; } ;;
        locale) packages+=(locales) locale=1 ;;
        vm) vm=1 ;;
        *) packages+=("$need") ;;
        esac
    done
    local wanted
    if [ ${#packages[@]} -gt 0 ]; then
        wanted=$(scripts/packages --need "${packages[@]}")
        # shellcheck disable=SC2086 # one package a word
        scripts/need $wanted
    fi
    if [ -n "$vm" ]; then
        wanted=$(scripts/packages --need vm)
        # shellcheck disable=SC2086 # one package a word
        scripts/need --no-install-recommends $wanted
    fi
    if [ -n "$locale" ]; then
        locale -a | grep -qix 'cs_CZ.utf8' || localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
    fi
}
install
configure
install

# One check more than the processors: a check that waits (for a download, for a program
# asleep at a console) leaves its processor to another.
# Each suite's CTest keeps its record of each case in build/checks/cases, and the graph its
# own in build/checks/checks.xml; the summary says what they skipped, and shows the verdicts
# that checks left in build/checks/verdicts.
labels=$(IFS='|'; echo "${chosen[*]}")
rm -rf build/checks/cases build/checks/verdicts && mkdir build/checks/cases
status=0
ctest --test-dir build/checks -j "$(($(nproc) + 1))" -L "^($labels)\$" --no-tests=error \
    --output-on-failure --output-junit "$PWD/build/checks/checks.xml" || status=$?
scripts/checks summary || status=1
echo "test.sh: ${chosen[*]}: $((SECONDS - started)) s in all"
exit $status
