# Run by cpack once it has written the packages. What an archiver takes from the machine that
# packs (its clock and time zone, the builder's owner and umask) is replaced by Debian's
# strip-nondeterminism: the time of SOURCE_DATE_EPOCH for every entry, entries in name order,
# root as owner, modes 0644 and 0755. A .deb is an ar archive, which it must be told. A zip
# holds local times, so it runs in UTC: one time zone for every builder.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
        set(type ar)
    else()
        set(type zip)
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
            ${PRUMER_STRIP_NONDETERMINISM} --normalizers=+${type} -t ${type}
            -T $ENV{SOURCE_DATE_EPOCH} ${package}
        RESULT_VARIABLE failed)
    # A package left as packed would pass for a normalised one.
    if(failed)
        file(REMOVE ${package})
        message(FATAL_ERROR "strip-nondeterminism failed on ${package} (${failed}), "
            "which is removed")
    endif()
endforeach()
