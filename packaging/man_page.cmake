# Writes a manual page from a program's own --help text, so that the page and the help never differ:
#   cmake -DPROGRAM=<executable> -DNAME=<name> -DVERSION=<version> -DDATE=<YYYY-MM-DD> -DOUTPUT=<file.1>
#         [-DSEE_ALSO=<name of another page in section 1>] -P man_page.cmake
# The help is laid out for it (app/information_options.cpp, tools/spirotool/command_dispatch.cpp):
#   name - summary                the first line: the NAME section
#   Usage:                        a heading: a line without indentation that ends in ":"
#     name ARGS...                indented lines under Usage: the SYNOPSIS, one line each
#   Text without indentation      paragraphs; after the usage lines they are the DESCRIPTION
#   Options:                      Options, Environment, Files, Exit status: sections of their own
#     TERM  text                  an entry: the term, two blanks or more, its text; deeper indented lines
#           more text             go on with the text; a term alone on its line takes the text below it
#   Commands:                     a subsection of OPTIONS: each entry is a command, given with the text
#                                 `PROGRAM COMMAND --help` prints
# Leak checking is off here: a sanitizer build's program runs at build time only to print its help.

# What roff would read as an escape, a minus or a request is written so that it prints as it stands.
function(roff_escape out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(program_help out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 "${PROGRAM}" ${ARGN} --help
                  OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${status})")
  endif()
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

# Takes the first line off `text_var` into `line_var`. Lines are cut by hand: a CMake list would split
# them at their semicolons and join them at their brackets.
macro(take_line line_var text_var)
  string(FIND "${${text_var}}" "\n" newline)
  if(newline EQUAL -1)
    set(${line_var} "${${text_var}}")
    set(${text_var} "")
  else()
    string(SUBSTRING "${${text_var}}" 0 ${newline} ${line_var})
    math(EXPR newline "${newline} + 1")
    string(SUBSTRING "${${text_var}}" ${newline} -1 ${text_var})
  endif()
endmacro()

# A command's own help, kept as it lays itself out, below its entry.
function(command_block out command)
  program_help(help ${command})
  string(STRIP "${help}" help)
  set(block ".IP\n.nf\n")
  while(NOT help STREQUAL "")
    take_line(line help)
    roff_escape(line "${line}")
    string(APPEND block "${line}\n")
  endwhile()
  string(APPEND block ".fi\n")
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

program_help(help)
take_line(summary help)
if(NOT summary MATCHES "^${NAME} - ")
  message(FATAL_ERROR "${PROGRAM} --help: the first line is not \"${NAME} - summary\": ${summary}")
endif()
roff_escape(summary "${summary}")
string(TOUPPER "${NAME}" title)
set(page ".TH ${title} 1 \"${DATE}\" \"${NAME} ${VERSION}\" \"User Commands\"\n.SH NAME\n${summary}\n")

set(section "")        # the heading of the help section being read
set(in_entry FALSE)    # the last output was an entry's term or text
set(new_paragraph FALSE)
set(synopsis_started FALSE)
set(command "")        # in Commands: the command whose entry is open
while(NOT help STREQUAL "")
  take_line(line help)
  if(line STREQUAL "")
    set(new_paragraph TRUE)
  elseif(line MATCHES "^([A-Z][a-z ]*):$")
    if(NOT command STREQUAL "")
      command_block(block "${command}")
      string(APPEND page "${block}")
      set(command "")
    endif()
    set(section "${CMAKE_MATCH_1}")
    if(section STREQUAL "Usage")
      string(APPEND page ".SH SYNOPSIS\n")
    elseif(section STREQUAL "Commands")
      string(APPEND page ".SS Commands\n")
    else()
      string(TOUPPER "${section}" heading)
      string(APPEND page ".SH ${heading}\n")
    endif()
    set(in_entry FALSE)
    set(new_paragraph FALSE)
  elseif(section STREQUAL "Usage" AND line MATCHES "^  +([^ ]+)(.*)$")
    # One usage a line: a break between them, none at the end of the section.
    roff_escape(rest "${CMAKE_MATCH_2}")
    if(synopsis_started)
      string(APPEND page ".br\n")
    endif()
    string(APPEND page "\\fB${CMAKE_MATCH_1}\\fR${rest}\n")
    set(synopsis_started TRUE)
  elseif(line MATCHES "^  ([^ ]+( [^ ]+)*)(  +([^ ].*))?$")
    # An entry's term, with its text when the line holds it.
    if(NOT command STREQUAL "")
      command_block(block "${command}")
      string(APPEND page "${block}")
    endif()
    set(term "${CMAKE_MATCH_1}")
    roff_escape(term_text "${CMAKE_MATCH_1}")
    roff_escape(text "${CMAKE_MATCH_4}")
    string(APPEND page ".TP\n\\fB${term_text}\\fR\n")
    if(NOT text STREQUAL "")
      string(APPEND page "${text}\n")
    endif()
    set(command "")
    if(section STREQUAL "Commands")
      set(command "${term}")
    endif()
    set(in_entry TRUE)
    set(new_paragraph FALSE)
  elseif(in_entry AND line MATCHES "^   +([^ ].*)$")
    roff_escape(text "${CMAKE_MATCH_1}")
    string(APPEND page "${text}\n")
  else()
    # Running text: after the usage lines the description begins; after entries a paragraph of its own.
    if(section STREQUAL "Usage")
      string(APPEND page ".SH DESCRIPTION\n")
      set(section "Description")
    elseif(in_entry OR new_paragraph)
      string(APPEND page ".PP\n")
    endif()
    string(STRIP "${line}" line)
    roff_escape(text "${line}")
    string(APPEND page "${text}\n")
    set(in_entry FALSE)
    set(new_paragraph FALSE)
  endif()
endwhile()
if(NOT command STREQUAL "")
  command_block(block "${command}")
  string(APPEND page "${block}")
endif()

if(DEFINED SEE_ALSO AND NOT SEE_ALSO STREQUAL "")
  string(APPEND page ".SH SEE ALSO\n")
  string(APPEND page ".BR ${SEE_ALSO} (1)\n")
endif()
file(WRITE "${OUTPUT}" "${page}")
