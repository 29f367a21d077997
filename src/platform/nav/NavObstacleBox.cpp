#include "platform/nav/NavObstacleBox.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

std::array<NavUprightBox, 2> NavClearanceBoxes(const NavFootprint& footprint,
                                               const NavObstacleOutline& outline,
                                               const NavMeshSettings& settings) {
    const std::array<glm::vec3, 3> axes = {footprint.rotation * glm::vec3(1, 0, 0),
                                           footprint.rotation * glm::vec3(0, 1, 0),
                                           footprint.rotation * glm::vec3(0, 0, 1)};
    // The axis lying flattest sets the yaw: for a box turned about y only, its own x axis.
    glm::vec2 flat{1, 0};
    float flattest = -1;
    for (const glm::vec3& axis : axes) {
        const float along = std::hypot(axis.x, axis.z);
        if (along > flattest + 1e-6f) {
            flattest = along;
            flat = glm::vec2(axis.x, axis.z) / along;
        }
    }
    // The tile cache's box with yaw a has its own x axis along (cos a, -sin a) and z along
    // (sin a, cos a).
    const float yaw = std::atan2(-flat.y, flat.x);
    const glm::vec2 u{std::cos(yaw), -std::sin(yaw)};
    const glm::vec2 w{std::sin(yaw), std::cos(yaw)};
    glm::vec2 half{0.0f};
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 a = axes[static_cast<size_t>(i)] * footprint.halfExtents[i];
        half += glm::vec2(std::abs(a.x * u.x + a.z * u.y), std::abs(a.x * w.x + a.z * w.y));
    }
    const float bottom = outline.bottom - settings.agentHeight;
    const glm::vec3 center{footprint.center.x, 0.5f * (bottom + outline.top), footprint.center.z};
    const float halfHeight = 0.5f * (outline.top - bottom);
    const float r = settings.agentRadius;
    const float cut = r * std::sqrt(0.5f);
    return {NavUprightBox{center, {half.x + r, halfHeight, half.y + cut}, yaw},
            NavUprightBox{center, {half.x + cut, halfHeight, half.y + r}, yaw}};
}
