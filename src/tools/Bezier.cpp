/*
 * Evaluates quadratic and cubic Bezier curves at one parameter, and builds whole paths by passing
 * those formulas to a shared sampler.
 */
#include "tools/Bezier.h"

namespace {
template <class Curve>
std::vector<glm::vec3> Sample(Curve curve) {
    const int count = static_cast<int>(Bezier::pointCount);
    std::vector<glm::vec3> points;
    points.reserve(count);
    // The steps run 1/15, 2/15 and so on up to 15/15, which is exactly 1, so the path ends on
    // endPos itself.
    for (int i = 1; i <= count; ++i)
        points.push_back(curve(static_cast<float>(i) / Bezier::pointCount));
    return points;
}
}  // namespace

glm::vec3 Bezier::Bezier2(const glm::vec3& startPos, const glm::vec3& controlPos,
                          const glm::vec3& endPos, float t) {
    const float u = 1 - t;
    // The weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25, so the control point pulls
    // the curve without lying on it.
    return u * u * startPos + 2 * t * u * controlPos + t * t * endPos;
}

glm::vec3 Bezier::Bezier3(const glm::vec3& startPos, const glm::vec3& controlPos1,
                          const glm::vec3& controlPos2, const glm::vec3& endPos, float t) {
    const float u = 1 - t;
    // At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125.
    return u * u * u * startPos + 3 * t * u * u * controlPos1 + 3 * t * t * u * controlPos2 +
           t * t * t * endPos;
}

std::vector<glm::vec3> Bezier::Bezier2Path(const glm::vec3& startPos, const glm::vec3& controlPos,
                                           const glm::vec3& endPos) {
    return Sample([&](float t) { return Bezier2(startPos, controlPos, endPos, t); });
}

std::vector<glm::vec3> Bezier::Bezier3Path(const glm::vec3& startPos, const glm::vec3& controlPos1,
                                           const glm::vec3& controlPos2, const glm::vec3& endPos) {
    return Sample([&](float t) { return Bezier3(startPos, controlPos1, controlPos2, endPos, t); });
}
