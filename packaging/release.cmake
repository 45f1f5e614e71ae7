# The release's version, date and maintainer, taken from the newest entry of
# packaging/changelog, the one place where they are written. Sets PRUMER_VERSION,
# PRUMER_RELEASE_EPOCH (seconds since 1970), PRUMER_RELEASE_DATE (YYYY-MM-DD, UTC) and
# PRUMER_MAINTAINER ("name <address>").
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

# Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (the
# days-from-civil algorithm: years that start in March, so the leap day ends a year).
function(prumer_days_from_civil year month day variable)
    if(month GREATER 2)
        set(y ${year})
        math(EXPR shifted "${month} - 3")
    else()
        math(EXPR y "${year} - 1")
        math(EXPR shifted "${month} + 9")
    endif()
    math(EXPR era "${y} / 400") # the changelog's years are all positive
    math(EXPR year_of_era "${y} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${shifted} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
        "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${variable} ${days} PARENT_SCOPE)
endfunction()

function(prumer_changelog_fail why)
    message(FATAL_ERROR "${PRUMER_CHANGELOG}: ${why}")
endfunction()

cmake_policy(SET CMP0007 NEW) # empty lines stay in the list
file(STRINGS ${PRUMER_CHANGELOG} lines)
list(GET lines 0 head)
if(NOT head MATCHES "^[a-z0-9][a-z0-9.+-]+ \\(([^() ]+)\\) ")
    prumer_changelog_fail("the first line is not 'package (version) distribution; ...'")
endif()
set(PRUMER_VERSION ${CMAKE_MATCH_1})

# The entry's trailer: " -- name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ".
set(trailer "")
foreach(line IN LISTS lines)
    if(line MATCHES "^ -- ")
        set(trailer "${line}")
        break()
    endif()
endforeach()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "^ -- (.+ <[^>]+>)  (.*)$")
    prumer_changelog_fail("the first entry's trailer is not ' -- name <address>  date'")
endif()
set(PRUMER_MAINTAINER "${CMAKE_MATCH_1}")
if(NOT CMAKE_MATCH_2 MATCHES "^[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-2][0-9]):([0-5][0-9]):([0-6][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    prumer_changelog_fail("the first entry's date is not 'Day, DD Mon YYYY HH:MM:SS +ZZZZ'")
endif()
set(day ${CMAKE_MATCH_1})
list(FIND months "${CMAKE_MATCH_2}" month)
set(year ${CMAKE_MATCH_3})
math(EXPR clock "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
math(EXPR zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
set(month_name ${CMAKE_MATCH_2})
if(month LESS 0)
    prumer_changelog_fail("no month is called ${month_name}")
endif()
math(EXPR month "${month} + 1")
# The month's length: the first of the next month, less the first of this one.
math(EXPR next_month "${month} % 12 + 1")
set(next_year ${year})
if(month EQUAL 12)
    math(EXPR next_year "${year} + 1")
endif()
prumer_days_from_civil(${year} ${month} 1 first)
prumer_days_from_civil(${next_year} ${next_month} 1 next)
math(EXPR length "${next} - ${first}")
if(day LESS 1 OR day GREATER length)
    prumer_changelog_fail("${month_name} ${year} has no day ${day}")
endif()
prumer_days_from_civil(${year} ${month} ${day} days)
math(EXPR PRUMER_RELEASE_EPOCH "${days} * 86400 + ${clock} - ${zone}")
# CMake writes a given time as a date only through SOURCE_DATE_EPOCH, which is then put back
# as it was: the compilers that project() tries next inherit it, and an empty one is an
# error to some (clang 16 and later).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(prumer_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${PRUMER_RELEASE_EPOCH})
string(TIMESTAMP PRUMER_RELEASE_DATE "%Y-%m-%d" UTC)
if(DEFINED prumer_saved_epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${prumer_saved_epoch}")
else()
    unset(ENV{SOURCE_DATE_EPOCH})
endif()

if(CMAKE_SCRIPT_MODE_FILE)
    if(PRUMER_PRINT STREQUAL "all")
        foreach(field VERSION RELEASE_EPOCH RELEASE_DATE MAINTAINER)
            execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${field}=${PRUMER_${field}}")
        endforeach()
    else()
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${PRUMER_VERSION})
    endif()
else()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PRUMER_CHANGELOG})
endif()
