# quarel_add_children([EXCEPT <folder>...]): adds every sub-folder of the
# current folder that holds a CMakeLists.txt, in name order, but those named
# after EXCEPT. Used where each sub-folder is an independent program or
# module (tools, benchmarks, platform layers).
macro(quarel_add_children)
  cmake_parse_arguments(_add "" "" "EXCEPT" ${ARGN})
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt AND NOT _child IN_LIST _add_EXCEPT)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# Each area adds its own targets. Every area is always built: one that is
# missing fails the configure, so none of its tests can drop out unseen.
# quarel_area(<dir> [<label>]): the label goes on every test of the area
# (the deliverable it belongs to: viewer, engine, renderer, jt, tools), so
# that `ctest -L <label>` runs one deliverable's tests.
function(quarel_area dir)
  if(ARGC GREATER 1)
    quarel_add_labelled(${dir} ${ARGV1})
  else()
    add_subdirectory(${dir})
  endif()
endfunction()
