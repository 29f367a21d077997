/*
 * Converts between Euler angles, quaternions, facing directions and colours with functions that
 * keep no state. EulerToQuat and QuatToEuler rely on the same rotation order, so a change to one
 * must be matched in the other.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace MathUtil {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -30 becomes 330 here. A tiny negative such as -0.000001 rounds to
    // exactly 360 when 360 is added, and the next test brings that back to 0.
    if (wrapped < 0) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // In this rotation order the cell holds -sin(x). The cells read below hold the sine and cosine
    // of y and z, each times cos(x), which cancels inside atan2.
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees up or down cos(x) vanishes and y and z turn about the same axis. Fixing
        // z at 0 lets y carry the whole turn.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)),
            WrapDegrees(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
    const float length = glm::length(direction);
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 forward = direction / length;
    glm::vec3 right = glm::cross(up, forward);
    // A direction parallel to `up` gives no cross product. With -z standing in for up, looking
    // straight up still yields +x as right.
    if (glm::length(right) < 1e-6f) right = glm::cross(glm::vec3(0, 0, -1), forward);
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(forward, right);
    return glm::quat_cast(glm::mat3(right, trueUp, forward));
}

glm::vec3 RGBToHSV(const glm::vec3& rgb) {
    const float high = std::max({rgb.r, rgb.g, rgb.b});
    const float low = std::min({rgb.r, rgb.g, rgb.b});
    const float span = high - low;
    float hue = 0;
    if (span > 0) {
        if (high == rgb.r) {
            hue = (rgb.g - rgb.b) / span;
        } else if (high == rgb.g) {
            hue = 2 + (rgb.b - rgb.r) / span;
        } else {
            hue = 4 + (rgb.r - rgb.g) / span;
        }
        hue /= 6;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps
        // to 0.917.
        if (hue < 0) hue += 1;
    }
    return {hue, high > 0 ? span / high : 0.0f, high};
}

glm::vec3 HSVToRGB(const glm::vec3& hsv) {
    // Whole turns are dropped, so -0.25 acts as 0.75, and the rest is scaled to six sectors. At
    // full saturation and value, hue 0.25 becomes 1.5, `second` is 0.5, and sector 1 gives (0.5,
    // 1, 0).
    const float hue = (hsv.x - std::floor(hsv.x)) * 6;
    const float chroma = hsv.z * hsv.y;
    const float second = chroma * (1 - std::abs(std::fmod(hue, 2.0f) - 1));
    const float base = hsv.z - chroma;
    glm::vec3 rgb;
    switch (static_cast<int>(hue) % 6) {
        case 0:
            rgb = {chroma, second, 0};
            break;
        case 1:
            rgb = {second, chroma, 0};
            break;
        case 2:
            rgb = {0, chroma, second};
            break;
        case 3:
            rgb = {0, second, chroma};
            break;
        case 4:
            rgb = {second, 0, chroma};
            break;
        default:
            rgb = {chroma, 0, second};
            break;
    }
    return rgb + base;
}

}  // namespace MathUtil
