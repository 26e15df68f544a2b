include(GoogleTest)

# _quarel_require_libraries(<program> <libs>...): every library a test or
# benchmark names must be a target of this build, so that a missing part
# fails the configure instead of the link (or leaving the program out).
# Checked once the whole tree is read, as a library may be defined after
# the programs that link it; names with "::" are CMake's own to check.
function(_quarel_require_libraries program)
  foreach(_library IN LISTS ARGN)
    if(_library MATCHES "^\\$<LINK_LIBRARY:[A-Za-z_]+,(.*)>$")
      string(REPLACE "," ";" _library "${CMAKE_MATCH_1}")
    endif()
    foreach(_name IN LISTS _library)
      if(NOT _name MATCHES "::|^\\$<")
        set_property(GLOBAL APPEND PROPERTY QUAREL_REQUIRED_LIBRARIES "${program}:${_name}")
      endif()
    endforeach()
  endforeach()
endfunction()

function(_quarel_check_required_libraries)
  get_property(_pairs GLOBAL PROPERTY QUAREL_REQUIRED_LIBRARIES)
  foreach(_pair IN LISTS _pairs)
    string(REPLACE ":" ";" _parts "${_pair}")
    list(GET _parts 0 _program)
    list(GET _parts 1 _library)
    if(NOT TARGET ${_library})
      message(SEND_ERROR "${_program} links ${_library}, which this build does not define")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL _quarel_check_required_libraries)

# quarel_test(<name> SOURCES ... LIBS ... [RESOURCE_LOCK <lock>]): one
# GoogleTest program whose cases are registered with CTest one by one; cases
# of programs naming the same lock (a fixed port, say) never run at once.
function(quarel_test name)
  if(NOT QUAREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKING_DIRECTORY;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Marked, so that a list of a folder's programs can leave its tests out.
  set_property(TARGET ${name} PROPERTY QUAREL_TEST_PROGRAM TRUE)
  quarel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  _quarel_require_libraries(${name} ${T_LIBS})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(_properties TIMEOUT 300)
  if(T_RESOURCE_LOCK)
    list(APPEND _properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  # A parameterised case is named by its generator's name alone: the printed
  # value of a struct parameter (its bytes) would make the name unreadable.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
                       DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${_properties})
endfunction()

# quarel_add_labelled(<dir> <label>): adds the folder; every test registered
# in it and below it carries the label (a folder takes its parent's labels
# when it is added, and CTest gives a folder's labels to the tests found in
# it, GoogleTest cases included).
function(quarel_add_labelled dir label)
  get_property(_labels DIRECTORY PROPERTY LABELS)
  set_property(DIRECTORY PROPERTY LABELS ${_labels} ${label})
  add_subdirectory(${dir})
  set_property(DIRECTORY PROPERTY LABELS ${_labels})
endfunction()

# quarel_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark program,
# built but never run by CTest.
function(quarel_benchmark name)
  if(NOT QUAREL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  quarel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  _quarel_require_libraries(${name} ${B_LIBS})
endfunction()
