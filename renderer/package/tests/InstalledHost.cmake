# Installs the build tree into a fresh prefix, then builds and runs a small
# host against it twice: through find_package(zelvin CONFIG) and through
# pkg-config. Called by CTest with BUILD_DIR, HOST_SOURCE, WORK_ROOT,
# CXX_COMPILER and GENERATOR, and HOST_FLAGS and HOST_LINK_FLAGS: what the
# host is compiled and linked with besides (the sanitizers of a sanitized
# build).

string(RANDOM LENGTH 12 tag)
set(work ${WORK_ROOT}/installed-host-${tag})
set(prefix ${work}/prefix)
file(REMOVE_RECURSE ${work})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok ${out}")
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

include(GNUInstallDirs)
set(libdir ${prefix}/${CMAKE_INSTALL_LIBDIR})
foreach(file
    ${libdir}/libzelvin.so.1 ${libdir}/libraykernels.so.1
    ${libdir}/quarel/plugins/libQuarelJTReader.so ${libdir}/quarel/plugins/libQuarelJTWriter.so
    ${prefix}/include/zelvin/api/device.h ${prefix}/include/zelvin/keys.h ${prefix}/include/raykernels/rtcore_additions.h
    ${libdir}/cmake/zelvin/zelvinConfig.cmake ${libdir}/pkgconfig/zelvin.pc)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

run("configure the CMake host" ${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${work}/cmake-host -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${HOST_LINK_FLAGS}")
run("build the CMake host" ${CMAKE_COMMAND} --build ${work}/cmake-host)
run("run the CMake host" ${work}/cmake-host/zelvin_installed_host)

set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
run("pkg-config" pkg-config --cflags --libs zelvin)
separate_arguments(flags UNIX_COMMAND "${last_output}")
separate_arguments(host_flags UNIX_COMMAND "${HOST_LINK_FLAGS}")
run("build the pkg-config host" ${CXX_COMPILER} -std=c++17 -Wall -Wextra -Werror ${host_flags} ${HOST_SOURCE}/host.cpp ${flags}
    -Wl,-rpath,${libdir} -o ${work}/pc-host)
run("run the pkg-config host" ${work}/pc-host)

file(REMOVE_RECURSE ${work})
