# Writes a manual page from a program's own --help text, so that the page and the help never differ:
#   cmake -DPROGRAM=<executable> -DNAME=<name> -DVERSION=<version> -DOUTPUT=<file.1> -P man_page.cmake
# The first line of the help ("name - summary") becomes the NAME section; the rest is the DESCRIPTION,
# kept as the program lays it out.
# Leak checking is off here: a sanitizer build's program runs at build time only to print its help.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 "${PROGRAM}" --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(FIND "${help}" "\n" end_of_first)
string(SUBSTRING "${help}" 0 ${end_of_first} summary)
math(EXPR rest_start "${end_of_first} + 1")
string(SUBSTRING "${help}" ${rest_start} -1 body)
string(STRIP "${body}" body)

# roff: a backslash is written \e, a minus \-; a line starting with . or ' would be a request.
foreach(part summary body)
  string(REPLACE "\\" "\\e" ${part} "${${part}}")
  string(REPLACE "-" "\\-" ${part} "${${part}}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" ${part} "${${part}}")
endforeach()
string(TOUPPER "${NAME}" title)
file(WRITE "${OUTPUT}"
".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${summary}
.SH DESCRIPTION
.nf
${body}
.fi
")
