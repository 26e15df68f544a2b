# quarel_add_children(): adds every sub-folder of the current folder that
# holds a CMakeLists.txt, in name order. Used where each sub-folder is an
# independent program or module (tools, benchmarks, platform layers).
macro(quarel_add_children)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# Each area adds its own targets; an area is built as soon as its folder
# holds a CMakeLists.txt, and can be switched off while another is under work.
function(quarel_area dir)
  string(MAKE_C_IDENTIFIER "${dir}" id)
  string(TOUPPER "${id}" id)
  option(QUAREL_AREA_${id} "Build ${dir}" ON)
  if(QUAREL_AREA_${id} AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
  endif()
endfunction()
