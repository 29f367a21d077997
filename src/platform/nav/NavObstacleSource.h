#pragma once
// Anything that blocks walking when the navigation mesh is built: the engine's colliders on
// obstacle layers and the explicit NavObstacle. A component that implements this interface is
// found by the scan on its own; nothing registers it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

// An oriented box in world space. The floor under it is blocked where the box reaches down to
// within an agent's height of the floor.
struct NavFootprint {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};  // along the box's own axes, world units
    glm::quat rotation{1, 0, 0, 0};
};

class NavObstacleSource {
public:
    virtual ~NavObstacleSource() = default;
    // A switched-off collider blocks nothing. Only enabled sources on objects active in the
    // hierarchy whose layer is an obstacle layer are asked for footprints.
    virtual bool NavObstacleEnabled() const = 0;
    // Appends this source's world footprints at the moment of the scan.
    virtual void AppendNavFootprints(std::vector<NavFootprint>& out) const = 0;
};
