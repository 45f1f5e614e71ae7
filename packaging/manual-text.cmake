# A manual page as plain text with CR LF line ends, which any Windows editor opens: groff's
# rendering of the manual page, with no escape sequence or overstruck character, and a
# carriage return put before each line feed. ENCODING ascii (the English page) or utf8 (the
# Czech one, read as UTF-8 too, and written with UTF-8's byte order mark first, not
# hyphenated: groff would hyphenate Czech words by English rules, and mark the breaks with a
# hyphen, U+2010, that the fonts of Windows 7's Notepad lack).
# Usage: cmake -DGROFF=PATH -DMANUAL=prumer.1 -DOUTPUT=prumer.txt -DENCODING=ascii|utf8
#        -P manual-text.cmake

set(options -man -P-c -P-b -P-u -P-o)
set(mark "")
if(ENCODING STREQUAL "utf8")
    list(APPEND options -K utf8 -Tutf8 -rHY=0)
    string(ASCII 239 187 191 mark)
elseif(ENCODING STREQUAL "ascii")
    list(APPEND options -Tascii)
else()
    message(FATAL_ERROR "no encoding ${ENCODING} for ${MANUAL}: ascii or utf8")
endif()
execute_process(COMMAND ${GROFF} ${options} ${MANUAL}
    OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff could not render ${MANUAL} (${status}): ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${mark}${text}")
