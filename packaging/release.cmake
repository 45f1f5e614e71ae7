# The release's version, date and maintainer, taken from the newest entry of
# packaging/changelog, the one place where they are written. Sets PRUMER_VERSION,
# PRUMER_RELEASE_DATE (YYYY-MM-DD, the date the entry gives) and PRUMER_MAINTAINER
# ("name <address>").
#
# Read here, in CMake, rather than by Debian's dpkg-parsechangelog, so that configuring and
# building need no Debian tool; tests/e2e/test_changelog.py checks that both read the same.
#
# Run as a script (cmake -P), it prints the version, for the scripts that look for the
# packages by name; with -DPRUMER_PRINT=all, every field, one per line. -DPRUMER_CHANGELOG
# reads another file.

if(NOT PRUMER_CHANGELOG)
    set(PRUMER_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
endif()

function(prumer_changelog_fail why)
    message(FATAL_ERROR "${PRUMER_CHANGELOG}: ${why}")
endfunction()

# Read as one string, never as a list of lines: CMake's lists would split at a ';' and
# join across lines at a '[' ... ']', and file(STRINGS) keeps only ASCII (a maintainer's
# name in UTF-8 would be lost).
file(READ ${PRUMER_CHANGELOG} text)
if(NOT text MATCHES "^[a-z0-9][a-z0-9.+-]+ \\(([^() \n]+)\\) ")
    prumer_changelog_fail("the first line is not 'package (version) distribution; ...'")
endif()
set(PRUMER_VERSION ${CMAKE_MATCH_1})

# The entry's trailer, its first line that begins with " -- ":
# " -- name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ".
if(NOT text MATCHES "\n -- ([^\n]+ <[^>\n]+>)  ([^\n]*)")
    prumer_changelog_fail("the first entry's trailer is not ' -- name <address>  date'")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(PRUMER_MAINTAINER "${CMAKE_MATCH_1}")
if(NOT CMAKE_MATCH_2 MATCHES "^[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-2][0-9]):([0-5][0-9]):([0-6][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    prumer_changelog_fail("the first entry's date is not 'Day, DD Mon YYYY HH:MM:SS +ZZZZ'")
endif()
# The manual page's date: the entry's own, as it is written. The package's file times come
# from git or SOURCE_DATE_EPOCH (cpack-options.cmake.in), so nothing here counts days.
set(day ${CMAKE_MATCH_1})
set(month_name ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_3})
list(FIND months ${month_name} month)
if(month LESS 0)
    prumer_changelog_fail("the first entry's date has no month ${month_name}")
endif()
# The days of the month, February's of a leap year (Gregorian: every fourth year, but not a
# century's unless a fourth century's).
set(lengths 31 28 31 30 31 30 31 31 30 31 30 31)
list(GET lengths ${month} length)
math(EXPR by4 "${year} % 4")
math(EXPR by100 "${year} % 100")
math(EXPR by400 "${year} % 400")
if(month EQUAL 1 AND by4 EQUAL 0 AND (NOT by100 EQUAL 0 OR by400 EQUAL 0))
    set(length 29)
endif()
if(day LESS 1 OR day GREATER length)
    prumer_changelog_fail("the first entry's date has no day ${day} in ${month_name} ${year}")
endif()
math(EXPR month "${month} + 1")
math(EXPR day "${day}") # 5 or 05
if(month LESS 10)
    set(month 0${month})
endif()
if(day LESS 10)
    set(day 0${day})
endif()
set(PRUMER_RELEASE_DATE "${year}-${month}-${day}")

if(CMAKE_SCRIPT_MODE_FILE)
    if(PRUMER_PRINT STREQUAL "all")
        foreach(field VERSION RELEASE_DATE MAINTAINER)
            execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${field}=${PRUMER_${field}}")
        endforeach()
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${PRUMER_VERSION})
    endif()
else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PRUMER_CHANGELOG})
endif()
