# libFuzzer targets, built only with -DQUAREL_FUZZ=ON and clang
# (CC=clang CXX=clang++; Debian's clang and libclang-rt-14-dev).
#
# quarel_fuzz_target(<name> SOURCES ... LIBS ... [SEEDS <dir>...]): one
# fuzzer program with AddressSanitizer and UndefinedBehaviorSanitizer. Run it
# by hand, e.g. `build/.../<name> -max_total_time=180 <corpus-dir> <seed-dir>`.
# Inputs it finds that crash become regression cases in the normal tests.
option(QUAREL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(QUAREL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "QUAREL_FUZZ needs clang (CXX=clang++): fuzz targets are not built")
endif()
# Whether quarel_fuzz_target makes its programs in this build.
if(QUAREL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QUAREL_FUZZERS ON)
else()
  set(QUAREL_FUZZERS OFF)
endif()

function(quarel_fuzz_target name)
  if(NOT QUAREL_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  quarel_warnings(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()
