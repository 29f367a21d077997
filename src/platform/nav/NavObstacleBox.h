#pragma once
// Obstacles as Detour's tile cache marks them: boxes standing upright (turned about y only). The
// tile cache does not keep paths away from what it marks, as Recast's erosion does for the
// floor's edge, so the boxes are grown by the agent's radius.

#include <array>
#include <glm/glm.hpp>

#include "platform/nav/NavMeshConfig.h"
#include "platform/nav/NavObstacleSource.h"

struct NavUprightBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};  // along the box's own axes
    float yaw = 0;                // radians about y, as dtTileCache::addBoxObstacle takes it
};

// Two boxes whose union holds every point of the floor nearer than `radius` to the footprint seen
// from above (and little more: each is grown by the full radius one way and by radius / sqrt 2
// the other, so the corners are cut rather than square), reaching from an agent's height under
// the footprint to its top. A turned or tilted footprint is first enclosed in an upright box
// that follows its flattest axis.
std::array<NavUprightBox, 2> NavClearanceBoxes(const NavFootprint& footprint,
                                               const NavObstacleOutline& outline,
                                               const NavMeshSettings& settings);
