# Installs the build tree into a fresh prefix and loads both installed JT
# plug-ins there, with no library path from the environment. Called by
# CTest with BUILD_DIR, LOADER and WORK_ROOT.

string(RANDOM LENGTH 12 tag)
set(prefix ${WORK_ROOT}/installed-plugins-${tag})
file(REMOVE_RECURSE ${prefix})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()

include(GNUInstallDirs)
set(plugins ${prefix}/${CMAKE_INSTALL_LIBDIR}/quarel/plugins)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=QT_PLUGIN_PATH
    ${LOADER} ${plugins}/libQuarelJTReader.so ${plugins}/libQuarelJTWriter.so
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${prefix})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed plug-ins do not load (${rc}):\n${out}${err}")
endif()
message(STATUS "${out}")
