# Writes the par of every shipped level (the keys of its stored solution,
# levels/LEVELn.keys, after the Enter that starts the game) as lines of a C++
# table: {level, par},
#   cmake -DLEVELS=<folder> -DOUTPUT=<file> -P par-table.cmake
file(GLOB keys_files ${LEVELS}/LEVEL*.keys)
set(rows "")
foreach(file ${keys_files})
  get_filename_component(name ${file} NAME_WE)
  string(REGEX REPLACE "^LEVEL" "" level ${name})
  if(NOT level MATCHES "^[1-9][0-9]*$")
    continue()
  endif()
  file(STRINGS ${file} keys REGEX "^key ")
  list(LENGTH keys count)
  if(count LESS 2)
    continue()
  endif()
  list(GET keys 0 first)
  if(NOT first STREQUAL "key Enter")
    continue()
  endif()
  # One key a line in a stored solution.
  set(many ${keys})
  list(FILTER many INCLUDE REGEX "^key [^ ]+ ")
  if(many)
    continue()
  endif()
  math(EXPR par "${count} - 1")
  string(APPEND rows "{${level}, ${par}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "${rows}")
# Touched only when it changed, so that nothing is built again for nothing.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
