#pragma once
// The walkable floor of the shop as a tiled Detour navigation mesh: built from floor rectangles
// and obstacle boxes, then kept up to date as boxes come and go, and asked for paths. Knows
// nothing of scenes; Navigation feeds it what is active at a scan.
//
// Boxes small enough for Detour's tile cache (stations, props: those over at most two by two
// tiles) are its obstacles, and only the tiles under one that comes or goes are rebuilt. Larger
// ones (walls) are cut out of the floor by Recast with it; when one of them changes, or a floor
// or a setting does, the whole mesh is built again.

#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/Recast.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/nav/NavObstacleSource.h"
#include "platform/nav/Path.h"

class dtNavMeshQuery;
class NavTileCache;

struct NavMeshSettings {
    float cellSize = 0.1f;     // horizontal resolution, world units
    float cellHeight = 0.05f;  // vertical resolution, world units
    float agentRadius = 0.3f;  // walls and obstacles are kept this far from every path
    float agentHeight = 2.0f;  // an obstacle lower than this above the floor blocks it
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45;  // degrees

    bool operator==(const NavMeshSettings&) const = default;
};

struct NavMeshInput {
    NavMeshSettings settings;
    // Walkable floor pieces: convex quads in world space, corners in order around the edge.
    std::vector<std::array<glm::vec3, 4>> floors;
    std::vector<NavFootprint> obstacles;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. False when there is no floor or the build fails; the mesh is then
    // empty and every path is an error. The same input always gives the same polygons.
    bool Build(const NavMeshInput& input);
    // Brings the mesh to `input`, as Build would leave it: when only tile cache obstacles came or
    // went since the last build, only the tiles under them are rebuilt, and the same input
    // changes nothing.
    bool Update(const NavMeshInput& input);
    void Clear();

    bool IsBuilt() const { return query != nullptr; }
    int PolygonCount() const;
    const NavMeshSettings& settings() const { return built; }

    // A path over the floor. An end that is off the floor or cut off from the start gives the
    // path to the reachable point nearest to it (`partial`); a start or end with no floor
    // anywhere near gives an error. Bounded work: it never searches without end.
    Path FindPath(const glm::vec3& start, const glm::vec3& end);
    // Where a short straight move from `from` towards `to` ends on the floor: `to` when it stays
    // on it, else where it slides along the floor's edge to. `to` itself when `from` has no floor
    // near it (nothing to keep it on) or there is no mesh.
    glm::vec3 MoveAlongFloor(const glm::vec3& from, const glm::vec3& to) const;

private:
    struct Nearest;
    struct Obstacles;
    Nearest FindNearest(const glm::vec3& point) const;
    Obstacles Sort(const std::vector<NavFootprint>& footprints) const;

    // A tile cache obstacle: the footprint it stands for, and its boxes in the cache.
    struct Movable {
        NavFootprint footprint;
        std::array<dtObstacleRef, 2> refs{};
    };

    NavMeshSettings built;
    std::vector<std::array<glm::vec3, 4>> floors;
    rcConfig config{};
    std::vector<NavFootprint> fixed;  // cut out with the floor, in footprint order
    std::vector<Movable> movable;     // in footprint order
    float heightBias = 0;             // how far Recast's rounding lifted the lowest floor
    std::unique_ptr<NavTileCache> tiles;
    dtNavMeshQuery* query = nullptr;
};
