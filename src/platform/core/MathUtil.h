#pragma once
// Conventions shared by the whole engine: +y is up, +z is forward, +x is right; Euler angles are
// degrees applied z first, then x, then y; screen points have their origin at the bottom left.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace MathUtil {
glm::quat EulerToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& rotation);
// The rotation whose forward is `direction` (no-op for a zero direction).
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = {0, 1, 0});
float WrapDegrees(float degrees);  // into [0, 360)
// Hue, saturation and value, each in [0, 1], of a colour's red, green and blue, and back.
glm::vec3 RGBToHSV(const glm::vec3& rgb);
glm::vec3 HSVToRGB(const glm::vec3& hsv);
}  // namespace MathUtil
