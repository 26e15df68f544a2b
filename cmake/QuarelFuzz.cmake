# libFuzzer targets, built only with -DQUAREL_FUZZ=ON and clang
# (CC=clang CXX=clang++; Debian's clang and libclang-rt-14-dev), in a build
# folder of their own:
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUAREL_FUZZ=ON
#   cmake --build build-fuzz --target quarel_fuzzers
#   cd build-fuzz && ctest -L fuzz          # a few seconds of each target
#
# A fuzz build compiles every source with coverage instrumentation
# (-fsanitize=fuzzer-no-link) and AddressSanitizer + UBSan, so a target sees
# the code it reaches, not only its own file: the viewer module, the engine
# layer, the plug-ins and the libraries alike. Fuzz targets carry the
# sanitizer runtime in themselves, so nothing has to be preloaded.
#
# quarel_fuzz_target(<name> SOURCES ... LIBS ... SEEDS <dir>): one fuzzer
# program, and a test "fuzz.<name>" that runs it for a few seconds from the
# seed corpus in the repository. Run it longer by hand, e.g.
#   build-fuzz/.../<name> -max_total_time=600 -rss_limit_mb=2048 corpus/ <seed dir>
# (new inputs go into corpus/). Inputs it finds that crash become regression
# cases in the normal tests.
option(QUAREL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(QUAREL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "QUAREL_FUZZ needs clang (CXX=clang++): fuzz targets are not built")
endif()
# Whether quarel_fuzz_target makes its programs in this build.
if(QUAREL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(QUAREL_FUZZERS ON)
  # The sanitizers come with the fuzz build; the project-wide sanitizer
  # switch adds the shared runtime's link options below.
  set(QUAREL_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(QUAREL_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz smoke test runs")
  add_custom_target(quarel_fuzzers)
else()
  set(QUAREL_FUZZERS OFF)
endif()

function(quarel_fuzz_target name)
  if(NOT QUAREL_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  quarel_warnings(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  # The runtime goes into the program itself: libFuzzer brings the C++
  # library in ahead of the shared runtime, which must be loaded first.
  # The targets link only static libraries of the project, so no shared
  # runtime comes in beside it.
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -static-libsan)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_dependencies(quarel_fuzzers ${name})
  if(NOT F_SEEDS)
    message(FATAL_ERROR "quarel_fuzz_target(${name}): name its seed corpus with SEEDS")
  endif()
  # A fresh corpus folder per run, so that a run finds what the seeds reach.
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME fuzz.${name}
    COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$2\" -max_total_time=${QUAREL_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 \"$1\" \"$3\""
            sh ${corpus} $<TARGET_FILE:${name}> ${F_SEEDS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1")
endfunction()
