# The manual page as plain text with CR LF line ends, which any Windows editor opens: groff's
# rendering of the one manual page source, with no escape sequence or overstruck character,
# and a carriage return put before each line feed.
# Usage: cmake -DGROFF=PATH -DMANUAL=prumer.1 -DOUTPUT=prumer.txt -P manual-text.cmake

execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o ${MANUAL}
    OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff could not render ${MANUAL} (${status}): ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
