# The renderer's kernels are built twice, once for SSE2 and once for SSE4.1,
# each build in its own namespace (zelvin::sse2, zelvin::sse41) so that
# inline code of one build never stands in for the other at link time.
# Every exported entry point is a dispatcher (compiled with the SSE2 build)
# that calls the SSE4.1 build when the processor has it.
#
#   quarel_kernel_library(<target> [SOURCES ...] [COMMON_SOURCES ...]
#                         [LIBS ...] [INCLUDE_DIRS ...])
#     A static PIC library: SOURCES are compiled once per instruction set,
#     COMMON_SOURCES once (processor detection, task runtime, ...).
#   quarel_kernel_sources(<target> [SOURCES ...] [COMMON_SOURCES ...] [LIBS ...])
#     Adds sources to such a library from another folder (the kernel areas).
#   quarel_kernel_test(<name> SOURCES ... LIBS ...)
#     One GoogleTest program whose SOURCES are compiled once per instruction
#     set; name the suites with ZELVIN_ISA_SUITE(...) to keep them apart.

include_guard(GLOBAL)

# -march=x86-64 first, so that global flags cannot lift the SSE2 build.
add_library(quarel_kernel_isa_sse2 INTERFACE)
target_compile_options(quarel_kernel_isa_sse2 INTERFACE -march=x86-64 -msse2)
target_compile_definitions(quarel_kernel_isa_sse2 INTERFACE ZELVIN_ISA=sse2 ZELVIN_ISA_LEVEL=0)

add_library(quarel_kernel_isa_sse41 INTERFACE)
target_compile_options(quarel_kernel_isa_sse41 INTERFACE -march=x86-64 -msse4.1)
target_compile_definitions(quarel_kernel_isa_sse41 INTERFACE ZELVIN_ISA=sse41 ZELVIN_ISA_LEVEL=1)

set(QUAREL_KERNEL_ISAS sse2 sse41)

function(_quarel_kernel_object_library name isa)
  add_library(${name} OBJECT)
  quarel_warnings(${name})
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC quarel_kernel_isa_${isa})
endfunction()

function(quarel_kernel_library target)
  cmake_parse_arguments(K "" "" "SOURCES;COMMON_SOURCES;LIBS;INCLUDE_DIRS" ${ARGN})
  # Usage requirements shared by both builds and by the library's users.
  add_library(${target}_interface INTERFACE)
  target_include_directories(${target}_interface INTERFACE ${K_INCLUDE_DIRS})
  target_link_libraries(${target}_interface INTERFACE ${K_LIBS})

  add_library(${target} STATIC)
  quarel_warnings(${target})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${target} PUBLIC ${target}_interface)
  foreach(isa IN LISTS QUAREL_KERNEL_ISAS)
    _quarel_kernel_object_library(${target}_${isa} ${isa})
    target_link_libraries(${target}_${isa} PUBLIC ${target}_interface)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_${isa}>)
  endforeach()
  quarel_kernel_sources(${target} SOURCES ${K_SOURCES} COMMON_SOURCES ${K_COMMON_SOURCES})
endfunction()

function(quarel_kernel_sources target)
  cmake_parse_arguments(K "" "" "SOURCES;COMMON_SOURCES;LIBS" ${ARGN})
  foreach(isa IN LISTS QUAREL_KERNEL_ISAS)
    if(K_SOURCES)
      target_sources(${target}_${isa} PRIVATE ${K_SOURCES})
    endif()
  endforeach()
  if(K_COMMON_SOURCES)
    target_sources(${target} PRIVATE ${K_COMMON_SOURCES})
  endif()
  if(K_LIBS)
    target_link_libraries(${target}_interface INTERFACE ${K_LIBS})
  endif()
endfunction()

function(quarel_kernel_test name)
  if(NOT QUAREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(objects)
  foreach(isa IN LISTS QUAREL_KERNEL_ISAS)
    _quarel_kernel_object_library(${name}_${isa} ${isa})
    target_sources(${name}_${isa} PRIVATE ${T_SOURCES})
    target_link_libraries(${name}_${isa} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    list(APPEND objects $<TARGET_OBJECTS:${name}_${isa}>)
  endforeach()
  quarel_test(${name} SOURCES ${objects} LIBS ${T_LIBS})
endfunction()

# quarel_zelvin_device_test(<name> SOURCES ...)
#   A GoogleTest program that drives the kernels through libzelvin's device.
function(quarel_zelvin_device_test name)
  cmake_parse_arguments(T "" "" "SOURCES" ${ARGN})
  quarel_test(${name} SOURCES ${T_SOURCES} LIBS zelvin)
  if(QUAREL_TESTS)
    target_include_directories(${name} PRIVATE
      ${PROJECT_SOURCE_DIR}/renderer ${PROJECT_SOURCE_DIR}/Libraries/common)
  endif()
endfunction()
