#pragma once
// The floor cut into square tiles, each built once by Recast (floor cells, the fixed obstacles
// cut out, the edges eroded, split into layers where floors lie over one another) and kept in
// Detour's tile cache, which rebuilds a tile's polygons from its layer whenever an obstacle over
// it comes or goes. The polygons live in a tiled Detour mesh; their refs change whenever a tile
// is rebuilt, so none is kept across a change.

#include <recastnavigation/DetourTileCache.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/nav/NavMeshConfig.h"
#include "platform/nav/NavObstacleBox.h"

class dtNavMesh;

// Polygons the path search may walk on; the tile cache leaves every polygon without flags.
constexpr unsigned short kNavWalkableFlag = 1;

class NavTileCache {
public:
    NavTileCache();
    ~NavTileCache();
    NavTileCache(const NavTileCache&) = delete;
    NavTileCache& operator=(const NavTileCache&) = delete;

    // Builds every tile's layers for the grid `cfg` and an empty mesh, with room for
    // `obstacleCapacity` boxes. False when Recast or Detour fail or no cell is walkable.
    bool BuildLayers(const std::vector<std::array<glm::vec3, 4>>& floors, const rcConfig& cfg,
                     const NavMeshSettings& settings, const std::vector<NavObstacleOutline>& fixed,
                     int obstacleCapacity);

    // Whether the tile cache can mark the box on the grid `cfg` as it stands: it marks a box in
    // at most eight tiles, and this one lies over at most two by two places (eight tiles while
    // no more than two floors lie over one another within its reach).
    static bool Marks(const rcConfig& cfg, const NavUprightBox& box);

    // Takes the `removed` boxes away and puts the `added` ones in (their refs appended to
    // `refs`), then rebuilds the polygons of every tile they lie over. False when the cache is
    // full or a tile fails to build; the mesh is then only partly changed.
    bool Change(const std::vector<dtObstacleRef>& removed, const std::vector<NavUprightBox>& added,
                std::vector<dtObstacleRef>& refs);

    // Builds the polygons of the tiles no change has built yet.
    bool BuildRemainingTiles();

    dtNavMesh* mesh() const { return navMesh; }
    dtTileCache* tileCache() const { return cache; }
    int PolygonCount() const;

private:
    struct Glue;
    bool AddBox(const NavUprightBox& box, dtObstacleRef& ref);
    bool UpdateUntilDone();

    std::unique_ptr<Glue> glue;
    dtTileCache* cache = nullptr;
    dtNavMesh* navMesh = nullptr;
};
