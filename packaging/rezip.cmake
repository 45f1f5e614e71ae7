# Run by cpack once it has written the zip: see rezip.py.
execute_process(
    COMMAND "${CPACK_PRUMER_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/rezip.py" ${CPACK_PACKAGE_FILES}
    COMMAND_ERROR_IS_FATAL ANY)
