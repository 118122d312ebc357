# The link-order check: a program links our static libraries in one order (spiro_ui, then spiro_gui, then
# spiro_logic), and the linker searches each library only for what the objects taken so far still lack. A
# symbol that a library needs must therefore be defined in it or in a library linked after it; one that only
# a library linked before it defines (a file placed in the wrong library) links only where something else
# happened to pull that file in, and fails in another configuration (batched or not) or another program.
#
#   cmake -DNM=<nm> -DLIBRARIES=<static libraries in link order, comma-separated> -P check_link_order.cmake
#
# Prints each such symbol with the library that needs it and the one that defines it, and fails when there is
# one. Weak undefined symbols are left out: they link without a definition. Weak definitions (inline functions,
# template instances, vtables) are left out too: every object that uses one holds its own copy, so no library
# needs another's; without optimisation they are most of a library's symbols, and reading them made the check
# take minutes.

string(REPLACE "," ";" LIBRARIES "${LIBRARIES}")
if(NOT NM OR NOT LIBRARIES)
  message(FATAL_ERROR "usage: cmake -DNM=nm -DLIBRARIES=a.a,b.a -P check_link_order.cmake")
endif()

# The symbols of one library: its defined global ones (defined_out) or its undefined ones (undefined_out), by
# their linker names. nm's portable format gives one "name type ..." line a symbol, after a "lib[member]:"
# line for each member.
function(symbols_of library options type_regex out)
  execute_process(COMMAND "${NM}" -P ${options} "${library}" OUTPUT_VARIABLE listing
                  ERROR_VARIABLE problem RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "link-order check: ${NM} cannot read ${library}: ${problem}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) (${type_regex})( |$)")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# last_<symbol>: the position of the last library that defines it.
set(position 0)
foreach(library IN LISTS LIBRARIES)
  if(NOT EXISTS "${library}")
    message(FATAL_ERROR "link-order check: ${library} is not built")
  endif()
  symbols_of("${library}" "-g;--defined-only" "[ABCDGRST]" defined)
  foreach(name IN LISTS defined)
    set("last_${name}" ${position})
  endforeach()
  math(EXPR position "${position} + 1")
endforeach()

find_program(CXXFILT c++filt)
set(problems 0)
set(position 0)
foreach(library IN LISTS LIBRARIES)
  symbols_of("${library}" "--undefined-only" "U" undefined)
  list(REMOVE_DUPLICATES undefined)
  get_filename_component(needing "${library}" NAME)
  foreach(name IN LISTS undefined)
    if(DEFINED "last_${name}" AND last_${name} LESS position)
      list(GET LIBRARIES ${last_${name}} defining)
      get_filename_component(defining "${defining}" NAME)
      set(shown "${name}")
      if(CXXFILT)
        execute_process(COMMAND "${CXXFILT}" "${name}" OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE)
      endif()
      message("${needing} needs ${shown}, which only ${defining}, linked before it, defines")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
  math(EXPR position "${position} + 1")
endforeach()

list(LENGTH LIBRARIES count)
if(problems GREATER 0)
  message(FATAL_ERROR "link-order check failed: ${problems} problem(s) in ${count} libraries: move each "
                      "file into the library of the code that uses it")
endif()
message("link-order check: ${count} libraries, nothing defined only before the library that needs it")
