# The named-codes check: product code compares and converts the store's units and the stored codes through
# their names in core/ (core/store_units.h, core/motion_channels.h, core/settings_codes.h,
# core/hardware_generation.h), never through the raw numbers. Comments (from "//" on) are not read. Each
# rule is narrow on purpose: it names the field or quantity beside the number, so that a 30 that is a number
# of seconds or a pen width is never taken for the volume scale.
#
#   cmake -DROOT=<source tree> -DFOLDERS=<folders to read, separated by commas> -P check_named_codes.cmake
#
# Prints every line that writes a raw code, naming the file, the rule and the line, and fails when there is
# one.

if(NOT ROOT OR NOT FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=dir -DFOLDERS=a,b -P check_named_codes.cmake")
endif()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")

# The rules: a name, and a regular expression over a line without its comment.
set(rule_names scale generation motion settings)
set(scale_text "volume or flow scale (core/store_units.h)")
set(scale_pattern
    "(volume|flow|peak|fvc|fivc|pef|pif|fef[0-9]*|fif50|bev|litres)[a-z0-9_.()>, -]*[*/][ ]*(30|15)([^0-9.]|$)")
set(generation_text "hardware generation (core/hardware_generation.h)")
set(generation_pattern "(hardware_version_?|[^a-z_]version)[ ]*(==|!=|<=|>=|<|>|=)[ ]*[45]([^0-9.]|$)")
set(motion_text "motion channel flag (core/motion_channels.h)")
set(motion_pattern "channel_flag[ ]*((==|!=|=)[ ]*60|=[^#]*\\?[ ]*60[ ]*:)([^0-9]|$)")
set(settings_text "unit type, spiro mode or recalculate code (core/settings_codes.h)")
set(settings_pattern "(unit_type|spiro_mode|recalculate)[a-z_]*[ ]*(==|!=|<=|>=|<|>|=|\\+|-|,|\\?)[ ]*10[0-2]([^0-9]|$)")

set(sources)
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp"
       "${ROOT}/${folder}/*.inc")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(count 0)
foreach(source IN LISTS sources)
  # One list item per line: a ";" (which would split an item) is read as "#", a bracket (which would join
  # items) as a parenthesis and a backslash as "/"; the rules are written for that text, and a line is shown
  # with its brackets as parentheses.
  file(READ "${ROOT}/${source}" text)
  string(REPLACE ";" "#" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*" "" code "${line}")
    foreach(rule IN LISTS rule_names)
      if(code MATCHES "${${rule}_pattern}")
        string(STRIP "${line}" shown)
        string(REPLACE "#" ";" shown "${shown}")
        message("${source}:${number}: raw ${${rule}_text}: ${shown}")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(count GREATER 0)
  message(FATAL_ERROR "named-codes check failed: ${count} line(s) in ${checked} files write a raw code")
endif()
message("named-codes check: ${checked} files name their units and codes")
