# A Windows build's programs run here under Wine, and every Wine setting is in this file and
# in the script it configures (wine.sh.in). CMake's emulator is that script, in the build
# folder, so that a test run by CTest, by a test suite or by hand gets the same prefix,
# architecture, debug channels and DLL overrides; and the tests share one persistent Wine
# server, which a CTest fixture starts and stops.
# The toolchain file names the loader (PRUMER_WINE_LOADER) and the prefix's architecture
# (PRUMER_WINE_ARCH).

set(PRUMER_WINE_SERVER /usr/lib/wine/wineserver)
set(PRUMER_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(PRUMER_WINE ${CMAKE_BINARY_DIR}/wine)

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine.sh.in ${PRUMER_WINE} @ONLY)
file(CHMOD ${PRUMER_WINE} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PRUMER_WINE})

# The fixture "wine": the server, started before the first test that requires it and
# stopped after the last.
function(prumer_wine_fixture)
    add_test(NAME wine_server_start COMMAND ${PRUMER_WINE} --start-server)
    add_test(NAME wine_server_stop COMMAND ${PRUMER_WINE} --stop-server)
    set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()
