# Run by cpack once it has written a .deb, before normalize.cmake.
#
# CPack counts into the package's Installed-Size each folder's own size as the build's file
# system reports it (4 KiB on ext4, some tens of bytes on tmpfs), so one build packed in
# folders on two kinds of file system would give two packages; CPack has no setting for the
# field. It is counted again here as Debian's dpkg-gencontrol counts it (deb-substvars(5)):
# each regular file and symlink in KiB, rounded up, and 1 KiB for each folder, the package's
# root among them. dpkg-gencontrol itself is not run: it reads a source package's debian/.
#
# The control archive is then made again by GNU tar with root as owner, as CPack makes it,
# and the package put together again around it, its data archive as CPack packed it. The
# container is written here because no archiver at hand writes it as strip-nondeterminism
# reads it: GNU ar ends each member's name with a slash, which it refuses, and CMake's own
# archiving writes no ar.

# What the folder holds, counted as dpkg-gencontrol counts it.
function(prumer_installed_size tree result)
    cmake_policy(PUSH)
    cmake_policy(SET CMP0009 NEW) # a symlink to a folder is counted, not followed
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${tree}/*")
    cmake_policy(POP)
    set(kib 1)
    foreach(entry IN LISTS entries)
        if(IS_SYMLINK "${entry}")
            file(READ_SYMLINK "${entry}" target)
            string(LENGTH "${target}" bytes)
        elseif(IS_DIRECTORY "${entry}")
            set(bytes 1)
        else()
            file(SIZE "${entry}" bytes)
        endif()
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endforeach()
    set(${result} ${kib} PARENT_SCOPE)
endfunction()

# An ar member's header: its name, time, owner, group, mode and size, in fields of fixed width.
function(prumer_ar_header file name)
    file(SIZE "${file}" size)
    set(header "")
    foreach(field_width IN ITEMS "${name}|16" "$ENV{SOURCE_DATE_EPOCH}|12" "0|6" "0|6"
            "100644|8" "${size}|10")
        string(REPLACE "|" ";" field_width "${field_width}")
        list(GET field_width 0 field)
        list(GET field_width 1 width)
        string(LENGTH "${field}" length)
        math(EXPR padding "${width} - ${length}")
        string(REPEAT " " ${padding} spaces)
        string(APPEND header "${field}${spaces}")
    endforeach()
    file(WRITE "${file}.header" "${header}`\n")
endfunction()

function(prumer_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${failed})")
    endif()
endfunction()

# CPack's package is moved aside first, so that a step that fails leaves no package that
# would pass for a finished one.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(parts "${package}.parts")
    file(REMOVE_RECURSE "${parts}")
    file(MAKE_DIRECTORY "${parts}")
    file(RENAME "${package}" "${parts}/packed.deb")
    file(ARCHIVE_EXTRACT INPUT "${parts}/packed.deb" DESTINATION "${parts}/deb")
    file(GLOB data RELATIVE "${parts}/deb" "${parts}/deb/data.tar*")
    file(ARCHIVE_EXTRACT INPUT "${parts}/deb/${data}" DESTINATION "${parts}/data")
    file(ARCHIVE_EXTRACT INPUT "${parts}/deb/control.tar.gz" DESTINATION "${parts}/control")
    file(GLOB controls RELATIVE "${parts}/control" "${parts}/control/*")
    if(NOT controls STREQUAL "control;md5sums")
        message(FATAL_ERROR "${package}: its control archive holds ${controls}, not only "
            "control and md5sums: a maintainer script would need its own mode kept here")
    endif()

    prumer_installed_size("${parts}/data" kib)
    file(READ "${parts}/control/control" control)
    string(REGEX MATCHALL "\nInstalled-Size: [0-9]+\n" fields "${control}")
    list(LENGTH fields count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${package}: its control file has ${count} Installed-Size fields, "
            "not one")
    endif()
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n"
        control "${control}")
    file(WRITE "${parts}/control/control" "${control}")
    prumer_run(${PRUMER_TAR} --create --format=gnu --sort=name --owner=root:0 --group=root:0
        --mode=0644 --mtime=@$ENV{SOURCE_DATE_EPOCH} --file=${parts}/control.tar
        --directory=${parts}/control ./control ./md5sums)
    prumer_run(gzip -9n ${parts}/control.tar)

    # The members in the order dpkg reads them, each padded to an even length.
    file(WRITE "${parts}/magic" "!<arch>\n")
    file(WRITE "${parts}/padding" "\n")
    set(pieces "${parts}/magic")
    foreach(member IN ITEMS "${parts}/deb/debian-binary" "${parts}/control.tar.gz"
            "${parts}/deb/${data}")
        get_filename_component(name "${member}" NAME)
        prumer_ar_header("${member}" "${name}")
        list(APPEND pieces "${member}.header" "${member}")
        file(SIZE "${member}" size)
        math(EXPR odd "${size} % 2")
        if(odd)
            list(APPEND pieces "${parts}/padding")
        endif()
    endforeach()
    prumer_run(${CMAKE_COMMAND} -E cat ${pieces} OUTPUT_FILE "${parts}/package")
    file(RENAME "${parts}/package" "${package}")
    file(REMOVE_RECURSE "${parts}")
endforeach()
