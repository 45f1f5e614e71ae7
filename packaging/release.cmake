# The release's version and date, taken from the newest entry of packaging/changelog, the
# one place where they are written. Sets PRUMER_VERSION, PRUMER_RELEASE_EPOCH (seconds since
# 1970) and PRUMER_RELEASE_DATE (YYYY-MM-DD). Run as a script (cmake -P), it prints the
# version, for the scripts that look for the packages by name.

set(PRUMER_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)

function(prumer_changelog_field field variable)
    execute_process(COMMAND dpkg-parsechangelog -l ${PRUMER_CHANGELOG} -S${field}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

prumer_changelog_field(Version PRUMER_VERSION)
prumer_changelog_field(Timestamp PRUMER_RELEASE_EPOCH)
# CMake writes a given time as a date only through SOURCE_DATE_EPOCH.
set(saved "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${PRUMER_RELEASE_EPOCH})
string(TIMESTAMP PRUMER_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved}")

if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${PRUMER_VERSION})
else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PRUMER_CHANGELOG})
endif()
