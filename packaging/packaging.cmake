# Installation and packages: a .deb on Linux (for the architecture of the build), a zip on
# Windows. The same commit and toolchain give the same bytes in every package, on any
# machine: one time for every file (from the last commit, see cpack-options.cmake.in), fixed
# owners and modes, nothing from the builder. Everything that makes a release is in this
# folder; the version and the date come from its changelog (release.cmake).

include(GNUInstallDirs)

# Directories get the same modes whatever the builder's umask (for the packages, see also
# modes.cmake).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# gzip -n leaves the file's name and time out, so the same text gives the same bytes.
function(prumer_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND gzip -9n -c ${source} > ${output}
        DEPENDS ${source})
endfunction()

# Debian's machine-readable copyright file, its licence text taken from LICENSE.
function(prumer_copyright_file output)
    file(READ LICENSE license)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" line "${license}")
    set(PRUMER_COPYRIGHT "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" text "${license}")
    string(STRIP "${text}" text)
    string(REPLACE "\n\n" "\n.\n" text "${text}")
    string(REPLACE "\n" "\n " text "${text}")
    set(PRUMER_LICENSE_TEXT " ${text}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${output} @ONLY)
endfunction()

# The manual as plain text (manual-text.cmake): the English page as ASCII, the Czech one
# as UTF-8 with its byte order mark, which Notepad on Windows 7 to 11 reads as UTF-8 (without
# one, Windows 7's guesses the encoding, and a code page such as 1250 shows right only on a
# system whose ANSI code page it is).
function(prumer_manual_text manual output encoding)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DGROFF=${PRUMER_GROFF} -DMANUAL=${manual}
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/${output} -DENCODING=${encoding}
            -P ${CMAKE_CURRENT_LIST_DIR}/manual-text.cmake
        DEPENDS ${manual} ${CMAKE_CURRENT_LIST_DIR}/manual-text.cmake)
endfunction()

if(WIN32)
    # The zip holds the program, its README, its licence and its manual in English and in
    # Czech side by side. The manual is plain text with CR LF line ends, made from the manual
    # pages by groff (Debian's groff-base, which man needs anyway); a build without groff has
    # none, and says so.
    install(TARGETS prumer RUNTIME DESTINATION .)
    install(FILES README.md LICENSE DESTINATION .)
    find_program(PRUMER_GROFF groff)
    if(PRUMER_GROFF)
        prumer_manual_text(${PRUMER_MANUAL} prumer.txt ascii)
        prumer_manual_text(${PRUMER_MANUAL_CS} prumer.cs.txt utf8)
        add_custom_target(prumer_manual_text ALL DEPENDS prumer.txt prumer.cs.txt)
        install(FILES ${CMAKE_CURRENT_BINARY_DIR}/prumer.txt
            ${CMAKE_CURRENT_BINARY_DIR}/prumer.cs.txt DESTINATION .)
    else()
        message(NOTICE "groff is not installed: the zip will hold no manual (prumer.txt, prumer.cs.txt).")
    endif()
else()
    prumer_gzip(${PRUMER_MANUAL} prumer.1.gz)
    prumer_gzip(${PRUMER_MANUAL_CS} prumer.cs.1.gz)
    prumer_gzip(${PRUMER_CHANGELOG} changelog.gz)
    add_custom_target(prumer_documents ALL DEPENDS prumer.1.gz prumer.cs.1.gz changelog.gz)
    prumer_copyright_file(copyright)

    install(TARGETS prumer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/prumer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # man chooses the Czech page by the locale (man-db: MANDIR/LANG/man1).
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/prumer.cs.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/cs/man1 RENAME prumer.1.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
    # Only in the .deb, which installs the projects below; an install by hand leaves it out.
    # A static PIE draws another tag than a plain static program (cmake/hardening.cmake).
    set(overrides ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides)
    if(PRUMER_LINK_STATIC STREQUAL "-static-pie")
        set(overrides ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides-static-pie)
    endif()
    install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME prumer COMPONENT deb EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME prumer)
set(CPACK_PACKAGE_VENDOR "the prumer developers")
set(CPACK_PACKAGE_CONTACT "${PRUMER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mean of a series of whole numbers, asked for one at a time")
set(CPACK_PACKAGE_DESCRIPTION [[
prumer asks for whole numbers one at a time, in Czech, stops at the first
negative one, lists the numbers it counted and prints their mean with two
decimals. It reads files and pipes as well as a terminal, and reports any
failed read or write, or an invalid number, with exit status 1.]])
set(CPACK_STRIP_FILES ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake.in cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack-options.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS
    ${CMAKE_CURRENT_LIST_DIR}/installed-size.cmake ${CMAKE_CURRENT_LIST_DIR}/normalize.cmake)
# The package's file is named here, and its path left in the cache (PRUMER_PACKAGE_FILE) for
# the checks that look for it.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(CPACK_SYSTEM_NAME win32)
    else()
        set(CPACK_SYSTEM_NAME win64)
    endif()
    set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
    set(package ${CPACK_PACKAGE_FILE_NAME}.zip)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # A cross build's toolchain file names its Debian architecture; a native build's is the
    # machine's own, as dpkg tells it (CPack asks dpkg when packing, where there is none).
    set(architecture ${PRUMER_DEBIAN_ARCH})
    if(NOT architecture)
        execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(package "")
    if(architecture)
        set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
        set(CPACK_DEBIAN_FILE_NAME ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${architecture}.deb)
        set(package ${CPACK_DEBIAN_FILE_NAME})
    endif()
    # A static program needs no other package.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${CMAKE_BINARY_DIR};prumer;ALL;/" "${CMAKE_BINARY_DIR};prumer;deb;/")
endif()
if(package)
    set(package ${CMAKE_BINARY_DIR}/${package})
endif()
set(PRUMER_PACKAGE_FILE "${package}" CACHE INTERNAL "The package that cpack makes here")
include(CPack)
