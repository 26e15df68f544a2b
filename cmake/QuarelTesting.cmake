include(GoogleTest)

# quarel_test(<name> SOURCES ... LIBS ... [RESOURCE_LOCK <lock>]): one
# GoogleTest program whose cases are registered with CTest one by one; cases
# of programs naming the same lock (a fixed port, say) never run at once.
function(quarel_test name)
  if(NOT QUAREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKING_DIRECTORY;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  quarel_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(_properties TIMEOUT 300)
  if(T_RESOURCE_LOCK)
    list(APPEND _properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
                       DISCOVERY_TIMEOUT 60 PROPERTIES ${_properties})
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
endfunction()
