# Debian's packages; scripts/install-deps installs them.
find_package(Threads REQUIRED)
find_package(embree 3 REQUIRED)
find_package(TBB REQUIRED)
find_package(Protobuf REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Qt5 COMPONENTS Core Gui REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# FreeImage ships neither a CMake package nor a .pc file on Debian.
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
if(NOT TARGET FreeImage::FreeImage)
  add_library(FreeImage::FreeImage UNKNOWN IMPORTED)
  set_target_properties(FreeImage::FreeImage PROPERTIES
    IMPORTED_LOCATION "${FREEIMAGE_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FREEIMAGE_INCLUDE_DIR}")
endif()

if(QUAREL_BENCHMARKS AND NOT benchmark_FOUND)
  message(STATUS "Google Benchmark not found: benchmarks are not built")
  set(QUAREL_BENCHMARKS OFF CACHE BOOL "" FORCE)
endif()
