/*
 * Fits an orthographic box around the casters in the light's own axes, narrows its width and
 * height to what the camera shows, and turns it into a matrix to 0..1. Depth is not narrowed,
 * since a caster outside the view may still throw its shadow into it. MapToClip stretches the same
 * range for drawing.
 */
#include "platform/render/ShadowFit.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MathUtil.h"

namespace {
constexpr float kSizeStep = 1;  // metres
// Room in depth beyond the casters, so that their faces never touch the map's planes.
constexpr float kDepthMargin = 1;
}  // namespace

std::array<glm::vec3, 8> Bounds::UnitBoxCorners(const glm::mat4& model) {
    std::array<glm::vec3, 8> corners;
    // The bits of i pick the sides: 5 is binary 101, so x and z are +0.5 and y is -0.5.
    for (int i = 0; i < 8; ++i)
        corners[i] = glm::vec3(model * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                 i & 4 ? 0.5f : -0.5f, 1.0f));
    return corners;
}

void Bounds::AddUnitBox(const glm::mat4& model) {
    for (const glm::vec3& corner : UnitBoxCorners(model)) Add(corner);
}

glm::mat4 ShadowFit::WorldToMap(const glm::vec3& toLight, const Bounds& casters,
                                std::span<const glm::vec3> seen, int texels) {
    // The light's own axes (z away from the sun), upright when the sun is not straight above,
    // so that they never depend on the camera.
    const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat3 toSun = glm::mat3_cast(glm::inverse(MathUtil::LookRotation(-toLight, up)));
    Bounds cast, shown;
    for (int i = 0; i < 8; ++i)
        cast.Add(toSun * glm::vec3(i & 1 ? casters.max.x : casters.min.x,
                                   i & 2 ? casters.max.y : casters.min.y,
                                   i & 4 ? casters.max.z : casters.min.z));
    for (const glm::vec3& point : seen) shown.Add(toSun * point);
    glm::vec2 lo(cast.min), hi(cast.max);
    if (!shown.empty()) {
        const glm::vec2 both0 = glm::max(lo, glm::vec2(shown.min));
        const glm::vec2 both1 = glm::min(hi, glm::vec2(shown.max));
        // Narrowed only when the two overlap on both axes; otherwise the map keeps the casters'
        // full extent.
        if (both0.x < both1.x && both0.y < both1.y) lo = both0, hi = both1;
    }
    // Rounded up to whole steps and at least one, so a width of 7.3 becomes 8 and stays there
    // until the extent passes 8.
    const glm::vec2 size = glm::max(glm::ceil((hi - lo) / kSizeStep), glm::vec2(1)) * kSizeStep;
    const glm::vec2 texel = size / static_cast<float>(texels);
    // Snapped to the texel grid: 8 metres over 2048 texels moves in steps of 1/256 metre.
    const glm::vec2 centre = glm::floor((lo + hi) * 0.5f / texel) * texel;
    const float nearest = cast.min.z - kDepthMargin, farthest = cast.max.z + kDepthMargin;

    glm::mat4 toMap(1.0f);
    toMap[0][0] = 1 / size.x;
    toMap[1][1] = 1 / size.y;
    toMap[2][2] = 1 / (farthest - nearest);
    // The offsets put the centre at 0.5 on x and y, and the nearest depth at 0.
    toMap[3] = glm::vec4(0.5f - centre.x / size.x, 0.5f - centre.y / size.y,
                         -nearest / (farthest - nearest), 1);
    return toMap * glm::mat4(toSun);
}

// The scale applies first: 0..1 becomes 0..2, then -1..1.
glm::mat4 ShadowFit::MapToClip() {
    return glm::translate(glm::mat4(1.0f), glm::vec3(-1)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(2));
}
