# Run by cpack once it has written the packages: see repack.py.
execute_process(
    COMMAND "${CPACK_PRUMER_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/repack.py" ${CPACK_PACKAGE_FILES}
    COMMAND_ERROR_IS_FATAL ANY)
