# The layer check: every #include "..." and #include <...> of the source folders that names a file of the
# tree must point to a folder of a lower layer, or to its own folder. The order is the table of layers in
# docs/architecture.md: one row per layer, bottom first, with a number and the folders of that layer in
# backticks:
#
#     | 2 | `core` | records, file formats, ... |
#
# A folder belongs to the longest table entry that starts it, so `device/simulator` is part of `device`
# while a folder such as `ui/device` may have a layer of its own. Folders of one layer are beside
# each other and may not include each other. An include "..." is taken relative to the including file first,
# then to ROOT; an include <...> relative to ROOT only (as the compiler searches); one that names neither (a
# generated or an outside header) is not checked.
#
#   cmake -DROOT=<source tree> -DTABLE=<file with the table> -DFOLDERS=<folders that must be in the table, separated by commas>
#         -P check_layers.cmake
#
# Prints every include that runs against the order, naming the file and the include, and fails when there
# is one; also fails when a folder of FOLDERS has no row or the table cannot be read.

string(REPLACE "," ";" FOLDERS "${FOLDERS}")
if(NOT ROOT OR NOT TABLE)
  message(FATAL_ERROR "usage: cmake -DROOT=dir -DTABLE=file [-DFOLDERS=a;b] -P check_layers.cmake")
endif()
if(NOT EXISTS "${TABLE}")
  message(FATAL_ERROR "layer check: no layer table at ${TABLE}")
endif()

# ---- The table: entry -> layer number ----
set(entries)
file(STRINGS "${TABLE}" rows REGEX "^\\|[ ]*[0-9]+[ ]*\\|")
foreach(row IN LISTS rows)
  string(REGEX MATCH "^\\|[ ]*([0-9]+)[ ]*\\|([^|]*)\\|" matched "${row}")
  set(layer "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "`[^`]+`" folders "${CMAKE_MATCH_2}")
  foreach(folder IN LISTS folders)
    string(REPLACE "`" "" folder "${folder}")
    string(REGEX REPLACE "/+$" "" folder "${folder}")
    if(DEFINED layer_of_${folder})
      message(FATAL_ERROR "layer check: `${folder}` appears twice in the layer table")
    endif()
    set(layer_of_${folder} ${layer})
    list(APPEND entries ${folder})
  endforeach()
endforeach()
if(NOT entries)
  message(FATAL_ERROR "layer check: the layer table in ${TABLE} has no rows")
endif()

set(problems)

foreach(folder IN LISTS FOLDERS)
  if(NOT DEFINED layer_of_${folder})
    list(APPEND problems "${folder}/: folder has no row in the layer table")
  endif()
endforeach()

# The table entry a path belongs to (longest entry that is a leading part of it), or "" for none.
function(entry_of path out)
  set(best "")
  string(LENGTH "${best}" best_length)
  foreach(entry IN LISTS entries)
    string(FIND "${path}" "${entry}/" at)
    string(LENGTH "${entry}" length)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${entry}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# ---- Every include of every file under a top-level entry ----
set(top_folders)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "/.*" "" top "${entry}")
  list(APPEND top_folders ${top})
endforeach()
list(REMOVE_DUPLICATES top_folders)

set(sources)
foreach(top IN LISTS top_folders)
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.inc"
       "${ROOT}/${top}/*.h.in")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

foreach(source IN LISTS sources)
  entry_of("${source}" from)
  if(from STREQUAL "")
    list(APPEND problems "${source}: lies in no folder of the layer table")
    continue()
  endif()
  get_filename_component(source_dir "${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>).*" "\\1" spelled "${line}")
    string(SUBSTRING "${spelled}" 0 1 quote)
    string(LENGTH "${spelled}" length)
    math(EXPR length "${length} - 2")
    string(SUBSTRING "${spelled}" 1 ${length} included)
    if(quote STREQUAL "\"" AND EXISTS "${ROOT}/${source_dir}/${included}")
      get_filename_component(target "${ROOT}/${source_dir}/${included}" ABSOLUTE)
      file(RELATIVE_PATH target "${ROOT}" "${target}")
    elseif(EXISTS "${ROOT}/${included}" AND NOT IS_DIRECTORY "${ROOT}/${included}")
      set(target "${included}")
    else()
      continue()
    endif()
    entry_of("${target}" to)
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    set(from_layer ${layer_of_${from}})
    set(to_layer ${layer_of_${to}})
    if(to_layer GREATER from_layer)
      list(APPEND problems "${source}: includes ${spelled}: ${from} (layer ${from_layer}) may not use ${to} (layer ${to_layer}, above it)")
    elseif(to_layer EQUAL from_layer)
      list(APPEND problems "${source}: includes ${spelled}: ${from} may not use ${to} (beside it in layer ${to_layer})")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
list(LENGTH problems count)
if(count GREATER 0)
  foreach(problem IN LISTS problems)
    message("${problem}")
  endforeach()
  message(FATAL_ERROR "layer check failed: ${count} problem(s) in ${checked} files; the order is the table in ${TABLE}")
endif()
message("layer check: ${checked} files follow the layer order of ${TABLE}")
