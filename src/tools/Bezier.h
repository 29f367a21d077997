#pragma once
// Samples quadratic and cubic Bezier curves into points, for smooth guided motion.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"

class Bezier final : public Behaviour {
public:
    static constexpr float pointCount = 15;

    static glm::vec3 Bezier2(const glm::vec3& startPos, const glm::vec3& controlPos,
                             const glm::vec3& endPos, float t);
    static glm::vec3 Bezier3(const glm::vec3& startPos, const glm::vec3& controlPos1,
                             const glm::vec3& controlPos2, const glm::vec3& endPos, float t);
    // The curve at t = i / pointCount for i = 1 ... pointCount: the start is left out, the last
    // point is the end.
    static std::vector<glm::vec3> Bezier2Path(const glm::vec3& startPos,
                                              const glm::vec3& controlPos, const glm::vec3& endPos);
    static std::vector<glm::vec3> Bezier3Path(const glm::vec3& startPos,
                                              const glm::vec3& controlPos1,
                                              const glm::vec3& controlPos2,
                                              const glm::vec3& endPos);
};
