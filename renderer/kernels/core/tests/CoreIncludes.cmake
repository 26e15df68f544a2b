# cmake -DCORE=<renderer/kernels/core> -P CoreIncludes.cmake: fails, listing
# them, when a file of the kernel core includes a header of the kinds'
# folders (brdfs, cameras, lights, materials) that is not allowed below.
# The core reads the kinds' base records from core/records.
cmake_minimum_required(VERSION 3.16)

set(allowed
    # The flat scene asks the emitter material to make the light of a shape.
    "scene/FlatScene.cpp: lights/Emitter.h"
    "scene/tests/SceneFixtures.h: lights/Emitter.h"
    # Tests that build stand-in kinds through the kinds' base constructors.
    "renderer/tests/MaterialFillTest.cpp: materials/Material.h"
    "renderer/tests/SceneFixture.h: cameras/Camera.h"
    "sampler/tests/PrecomputedSamplerTest.cpp: lights/Light.h")

file(GLOB_RECURSE files RELATIVE ${CORE} ${CORE}/*.h ${CORE}/*.inl ${CORE}/*.cpp)
set(found)
foreach(file IN LISTS files)
  file(STRINGS ${CORE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](brdfs|cameras|lights|materials)/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*).*$" "\\1" header "${line}")
    if(NOT "${file}: ${header}" IN_LIST allowed)
      list(APPEND found "${file}: ${header}")
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "the kernel core includes kind headers:\n  ${text}")
endif()
