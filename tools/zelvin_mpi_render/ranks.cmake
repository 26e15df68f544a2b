# Renders the room once in one process without MPI and once across three
# MPI ranks on this machine, and compares the files byte for byte:
#   cmake -DTOOL=<zelvin_mpi_render> -DDEMO=<pathtrace_demo> -DMPIRUN=<mpirun> -DDIR=<dir> -P ranks.cmake
# The height is not a multiple of 4, so the last band is a short one.
set(common --tracer mis --passes 2 --size 40x42 --depth 4 --threads 2)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
# Open MPI refuses root without both variables; --oversubscribe lets the
# ranks share fewer cores than they ask for.
set(ENV{OMPI_ALLOW_RUN_AS_ROOT} 1)
set(ENV{OMPI_ALLOW_RUN_AS_ROOT_CONFIRM} 1)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}${err}")
  endif()
  message("${out}")
endfunction()
run(${DEMO} ${common} --pfm ${DIR}/one.pfm --png ${DIR}/one.png)
# In a sanitizer build the leak checker looks at the one-process run, the
# same render code without MPI: Open MPI unloads its components at
# MPI_Finalize and keeps blocks of theirs on purpose, so by the time the
# checker runs in a rank those blocks cannot be told from the tool's own.
set(ENV{LSAN_OPTIONS} "detect_leaks=0")
run(${MPIRUN} --oversubscribe -np 3 ${TOOL} ${common} --pfm ${DIR}/three.pfm --png ${DIR}/three.png)
foreach(kind pfm png)
  file(SHA256 ${DIR}/one.${kind} one)
  file(SHA256 ${DIR}/three.${kind} three)
  if(NOT one STREQUAL three)
    message(FATAL_ERROR "three ranks' ${kind} differs from one process's")
  endif()
endforeach()
