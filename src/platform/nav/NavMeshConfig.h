#pragma once
// Recast's side of a navigation mesh build: the settings and grid for a set of floors, the floor
// cells, and the outlines of obstacle boxes.

#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavObstacleSource.h"

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// An obstacle box as Recast's convex area marking wants it.
struct NavObstacleOutline {
    std::vector<glm::vec2> outline;  // convex, counter-clockwise seen from above (x, z)
    float bottom = 0;
    float top = 0;
};

// Recast's settings and grid for a build of these floors, and how far Recast's rounding lifts
// the lowest floor. False when the floors give no grid: none, a corner that is not finite, or
// too wide to be a shop.
bool MakeNavMeshConfig(const NavMeshSettings& settings,
                       const std::vector<std::array<glm::vec3, 4>>& floors, rcConfig& cfg,
                       float& heightBias);

// The box's outline, if it has one: finite and not flat seen from above.
std::optional<NavObstacleOutline> NavOutlineOf(const NavFootprint& box);

inline float NavCross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Where the line z = `z` crosses a convex quad seen from above: [low, high] in x, empty when
// low > high.
std::pair<float, float> NavQuadRowSpan(const std::array<glm::vec3, 4>& quad, float z);

// Calls visit(x, z, top) for every cell whose centre lies on a walkable floor quad, `top` being
// the quad's height there in Recast's cells, rounded up as Recast's rasteriser rounds. False as
// soon as a visit fails.
template <class Visit>
bool ForEachFloorCell(const std::vector<std::array<glm::vec3, 4>>& floors, const rcConfig& cfg,
                      Visit&& visit) {
    const float walkableCos = std::cos(glm::radians(cfg.walkableSlopeAngle));
    const float ich = 1.0f / cfg.ch;
    for (const auto& floor : floors) {
        const glm::vec3 normal = glm::cross(floor[1] - floor[0], floor[2] - floor[0]);
        const float length = glm::length(normal);
        if (length <= 0 || std::abs(normal.y) / length < walkableCos) continue;
        float zLow = std::numeric_limits<float>::max();
        float zHigh = std::numeric_limits<float>::lowest();
        for (const glm::vec3& corner : floor) {
            zLow = std::min(zLow, corner.z);
            zHigh = std::max(zHigh, corner.z);
        }
        const auto TopAt = [&](float xc, float zc) {
            const float y =
                floor[0].y -
                (normal.x * (xc - floor[0].x) + normal.z * (zc - floor[0].z)) / normal.y;
            return static_cast<int>(std::clamp(std::ceil((y - cfg.bmin[1]) * ich), 0.0f,
                                               static_cast<float>(RC_SPAN_MAX_HEIGHT)));
        };
        // A level quad has one height everywhere, the same the formula gives at any centre.
        const bool level = normal.x == 0 && normal.z == 0;
        const int levelTop = TopAt(floor[0].x, floor[0].z);
        const int z0 =
            std::max(0, static_cast<int>(std::ceil((zLow - cfg.bmin[2]) / cfg.cs - 0.5f)));
        const int z1 = std::min(
            cfg.height - 1, static_cast<int>(std::floor((zHigh - cfg.bmin[2]) / cfg.cs - 0.5f)));
        for (int z = z0; z <= z1; ++z) {
            const float zc = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
            const auto [xLow, xHigh] = NavQuadRowSpan(floor, zc);
            if (xLow > xHigh) continue;
            const int x0 =
                std::max(0, static_cast<int>(std::ceil((xLow - cfg.bmin[0]) / cfg.cs - 0.5f)));
            const int x1 = std::min(
                cfg.width - 1, static_cast<int>(std::floor((xHigh - cfg.bmin[0]) / cfg.cs - 0.5f)));
            for (int x = x0; x <= x1; ++x) {
                const float xc = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
                if (!visit(x, z, level ? levelTop : TopAt(xc, zc))) return false;
            }
        }
    }
    return true;
}
