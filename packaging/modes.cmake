# Run by cpack on the staged files, before it packs them. The install gives files fixed
# modes, but the directories it makes on the way get theirs through the builder's umask.
# This is done by hand because strip-nondeterminism, which normalises the packages once
# they are packed (normalize.cmake), leaves the tar archive inside a .deb as it is.
file(GLOB_RECURSE directories LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(directory IN LISTS directories)
    if(IS_DIRECTORY "${directory}")
        file(CHMOD "${directory}" PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    endif()
endforeach()
