# A Windows build's programs run here under Wine, and every Wine setting is in this file.
# CMake's emulator is a script in the build folder, so that a test run by CTest, by a test
# suite or by hand gets the same prefix, architecture, debug channels and DLL overrides; and
# the tests share one persistent Wine server, which a CTest fixture starts and stops.
# The toolchain file names the loader (PRUMER_WINE_LOADER) and the prefix's architecture
# (PRUMER_WINE_ARCH).

set(PRUMER_WINE_SERVER /usr/lib/wine/wineserver)
set(PRUMER_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(PRUMER_WINE ${CMAKE_BINARY_DIR}/wine)

file(CONFIGURE OUTPUT ${PRUMER_WINE} @ONLY CONTENT [[#!/bin/sh
# Made by cmake/wine.cmake: runs a program of this build under Wine. With --start-server or
# --stop-server, starts or stops the Wine server that the tests share.
# A prefix of the caller's choice (scripts/wine-vm puts one on tmpfs), or the build's own.
export WINEPREFIX="${PRUMER_WINE_PREFIX:-@PRUMER_WINE_PREFIX@}"
export WINEARCH=@PRUMER_WINE_ARCH@
# No Mono or Gecko, which a console program never needs.
export WINEDLLOVERRIDES='mscoree,mshtml='
# Quiet, unless the caller asks for a channel (a test reads the relay log).
export WINEDEBUG="${WINEDEBUG:--all}"
case $1 in
--start-server)
    # A server per program takes seconds to start; this one stays for all of them. It can
    # stay only in a prefix folder that exists. One already running (another test run's)
    # serves as well. A new prefix is made by wineboot, run to its end; then a first program
    # shows that the prefix works. One that does not (left half made by a start that was
    # cut short, say) is made anew, once. Wine's background services inherit the streams:
    # on /dev/null they keep no test runner waiting for the end of a pipe.
    for try in 1 2; do
        mkdir -p "$WINEPREFIX" || exit 1
        '@PRUMER_WINE_SERVER@' -p60 </dev/null >/dev/null 2>&1
        { [ -f "$WINEPREFIX/system.reg" ] || '@PRUMER_WINE_LOADER@' wineboot --init; } \
            </dev/null >/dev/null 2>&1
        '@PRUMER_WINE_LOADER@' cmd /c exit 0 </dev/null >/dev/null 2>&1 && exit 0
        echo "the Wine prefix $WINEPREFIX runs no program: it is made anew" >&2
        '@PRUMER_WINE_SERVER@' -k 2>/dev/null
        '@PRUMER_WINE_SERVER@' -w
        rm -rf "$WINEPREFIX"
    done
    echo "the Wine prefix $WINEPREFIX runs no program, even made anew" >&2
    exit 1 ;;
--stop-server)
    # Stopped for good before the next run can start its own.
    '@PRUMER_WINE_SERVER@' -k 2>/dev/null
    exec '@PRUMER_WINE_SERVER@' -w ;;
esac
exec '@PRUMER_WINE_LOADER@' "$@"
]])
file(CHMOD ${PRUMER_WINE} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PRUMER_WINE})

# The server for the given tests: started before the first of them, stopped after the last.
function(prumer_wine_fixture)
    add_test(NAME wine_server_start COMMAND ${PRUMER_WINE} --start-server)
    add_test(NAME wine_server_stop COMMAND ${PRUMER_WINE} --stop-server)
    set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
