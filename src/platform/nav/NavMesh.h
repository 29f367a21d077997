#pragma once
// The walkable floor of the shop as a Detour navigation mesh: built in one piece from floor
// rectangles and obstacle boxes, then asked for paths. Knows nothing of scenes; Navigation feeds
// it what is active at a scan.

#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/nav/NavObstacleSource.h"
#include "platform/nav/Path.h"

class dtNavMesh;
class dtNavMeshQuery;

struct NavMeshSettings {
    float cellSize = 0.1f;     // horizontal resolution, world units
    float cellHeight = 0.05f;  // vertical resolution, world units
    float agentRadius = 0.3f;  // walls and obstacles are kept this far from every path
    float agentHeight = 2.0f;  // an obstacle lower than this above the floor blocks it
    float agentMaxClimb = 0.3f;
    float agentMaxSlope = 45;  // degrees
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
    // empty and every path is an error. The same input always gives the same mesh.
    bool Build(const NavMeshInput& input);
    void Clear();

    bool IsBuilt() const { return mesh != nullptr; }
    int PolygonCount() const;
    const NavMeshSettings& settings() const { return built; }

    // A path over the floor. An end that is off the floor or cut off from the start gives the
    // path to the reachable point nearest to it (`partial`); a start or end with no floor
    // anywhere near gives an error. Bounded work: it never searches without end.
    Path FindPath(const glm::vec3& start, const glm::vec3& end);

private:
    struct Nearest;
    Nearest FindNearest(const glm::vec3& point) const;

    NavMeshSettings built;
    float heightBias = 0;  // how far Recast's rounding lifted the lowest floor
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
};
