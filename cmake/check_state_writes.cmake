# The state-write check: windows and the program's wiring change the Workstation's state through the
# workstation actions, so that every change has one place where it is made and tested. In every .h and .cpp
# file under FOLDERS of ROOT it finds, statement by statement (comments left out):
#
#   - an assignment (=, +=, -=, *=, /=, %=, |=, &=, ^=, <<=, >>=), an increment or a decrement of a member
#     reached from the Workstation: `ws.`, `ws_.` or `workstation.` followed by a member
#     (`ws.settings->language = 1`, `context_.workstation.testing->graph.resize_done = 0`, `++ws.core->n`);
#   - a reference or pointer that is not const, bound to such a member (`sett& s = ws.settings`,
#     `auto* link = &ws_.device->link`, `for (auto& t : ws.session->tests)`), through which a write would
#     not be seen.
#
# Handing the Workstation, or one of its parts, to an action or to the logic is no write of the window's own.
#
#   cmake -DROOT=<source tree> -DFOLDERS=<folders, separated by commas> [-DALLOW=<files or folders>]
#         -P check_state_writes.cmake
#
# ALLOW (relative to ROOT, separated by commas) is left out of the check; it is meant to stay short, so an
# allowed path that writes no state any more fails the check too, until it is taken off the list.
# Prints every write, naming the file and the statement, and fails when there is one.

cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0057 NEW)
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
string(REPLACE "," ";" ALLOW "${ALLOW}")
if(NOT ROOT OR NOT FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=dir -DFOLDERS=a,b [-DALLOW=c,d] -P check_state_writes.cmake")
endif()

set(id "[A-Za-z_][A-Za-z0-9_]*")
# The Workstation and the first member reached from it.
set(owner "(^|[^A-Za-z0-9_])(ws_?|workstation)[ \t]*(\\.|->)[ \t]*${id}")
# Further members and subscripts.
set(chain "([ \t]*(\\.|->)[ \t]*${id}|[ \t]*@lb@[^=]*@rb@)*")
set(assigned "${owner}${chain}[ \t]*(([-+*/%|&^]|<<|>>)?=([^=]|$)|\\+\\+|--)")
# The same reached through a member that holds it (`context_.workstation.testing`).
set(reached "(${id}[ \t]*(\\.|->)[ \t]*)*(ws_?|workstation)[ \t]*(\\.|->)[ \t]*${id}")
set(incremented "(\\+\\+|--)[ \t]*${reached}")
set(bound "[&*][ \t]*${id}[ \t]*=[ \t]*[&*]?[ \t]*${reached}")
set(iterated "for[ \t]*\\(.*[&*][ \t]*${id}[ \t]*:[ \t]*${reached}")
set(const_binding "(^|[^A-Za-z0-9_])const[ \t]")

function(allowed_entry path out)
  set(found "")
  foreach(entry IN LISTS ALLOW)
    string(REGEX REPLACE "/+$" "" entry "${entry}")
    if(path STREQUAL entry)
      set(found "${entry}")
    else()
      string(FIND "${path}" "${entry}/" at)
      if(at EQUAL 0)
        set(found "${entry}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(sources)
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    message(FATAL_ERROR "state-write check: no folder ${ROOT}/${folder}")
  endif()
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

set(count 0)
set(allowed_writers)
foreach(source IN LISTS sources)
  allowed_entry("${source}" allowed)
  # One list item per statement: split at line ends and at ';'. Square brackets would group items in a
  # CMake list, so they are stood in for while the statements are read.
  file(READ "${ROOT}/${source}" text)
  string(REPLACE "[" "@lb@" text "${text}")
  string(REPLACE "]" "@rb@" text "${text}")
  string(REPLACE "\n" ";" statements "${text}")
  foreach(statement IN LISTS statements)
    if(NOT statement MATCHES "(ws_?|workstation)[ \t]*(\\.|->)")
      continue()
    endif()
    string(REGEX REPLACE "//.*$" "" statement "${statement}")
    string(STRIP "${statement}" statement)
    if(statement MATCHES "^(\\*|/\\*)")
      continue()
    endif()
    set(write FALSE)
    if(statement MATCHES "${assigned}" OR statement MATCHES "${incremented}")
      set(write TRUE)
    elseif((statement MATCHES "${bound}" OR statement MATCHES "${iterated}")
           AND NOT statement MATCHES "${const_binding}")
      set(write TRUE)
    endif()
    if(NOT write)
      continue()
    endif()
    if(allowed STREQUAL "")
      string(REPLACE "@lb@" "[" statement "${statement}")
      string(REPLACE "@rb@" "]" statement "${statement}")
      message("${source}: writes a state field itself: ${statement}")
      math(EXPR count "${count} + 1")
    else()
      list(APPEND allowed_writers "${allowed}")
    endif()
  endforeach()
endforeach()

foreach(entry IN LISTS ALLOW)
  string(REGEX REPLACE "/+$" "" entry "${entry}")
  if(NOT entry IN_LIST allowed_writers)
    message("${entry}: allowed to write state fields but writes none: take it off the allow-list")
    math(EXPR count "${count} + 1")
  endif()
endforeach()

list(LENGTH sources checked)
if(count GREATER 0)
  message(FATAL_ERROR "state-write check failed: ${count} problem(s) in ${checked} files; "
                      "a window changes state through a workstation action")
endif()
message("state-write check: ${checked} files write no state field but through actions")
