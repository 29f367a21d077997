# Recast/Detour from the Debian package (librecast-dev). It ships no CMake config and no
# pkg-config file, so the headers and libraries are found by hand behind one imported target.
# The library is built with 32-bit poly refs and a non-virtual query filter: never define
# DT_POLYREF64 or DT_VIRTUAL_QUERYFILTER for code that links it.

find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_TILE_CACHE_LIBRARY DetourTileCache REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

if(NOT TARGET Recast::Recast)
  add_library(Recast::Recast INTERFACE IMPORTED)
  # RecastAlloc.h includes <RecastAssert.h> as a top-level header, so its own folder must be on
  # the path too; project code still writes <recastnavigation/...>.
  target_include_directories(Recast::Recast INTERFACE
    "${RECAST_INCLUDE_DIR}" "${RECAST_INCLUDE_DIR}/recastnavigation")
  # Order matters for static linking: the tile cache and the crowd use Detour, Detour nothing of
  # Recast.
  target_link_libraries(Recast::Recast INTERFACE
    "${DETOUR_TILE_CACHE_LIBRARY}" "${DETOUR_CROWD_LIBRARY}" "${DETOUR_LIBRARY}" "${RECAST_LIBRARY}")
endif()
