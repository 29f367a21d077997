/*
 * Finds the customer a tap just missed by measuring in screen pixels rather than world units.
 * NearestWaiting passes the collider of each customer that can be served to ScreenDistance and
 * keeps the closest one within FingerWidth. Nothing is remembered between calls.
 */
#include "player/FingerSearch.h"

#include <algorithm>

#include "customers/CustomerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"

namespace {
// A fingertip on the portrait screen the game is laid out for.
constexpr float kFingerPixels = 40;
constexpr float kLayoutShorterSide = 540;

glm::vec2 OnScreen(const Camera& camera, const glm::vec3& world) {
    return glm::vec2(camera.WorldToScreenPoint(world));
}

float DistanceToSegment(glm::vec2 point, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 along = b - a;
    const float length2 = glm::dot(along, along);
    // When both ends fall on one point, as for a capsule seen end-on, t stays 0 instead of
    // dividing by zero. The clamp measures to the nearer end when the tap lies beyond the segment.
    const float t =
        length2 > 0 ? std::clamp(glm::dot(point - a, along) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(point, a + along * t);
}
}  // namespace

float FingerSearch::FingerWidth() {
    const int shorter = std::min(Screen::width(), Screen::height());
    // On a 1080x1920 screen this is 40 * 1080 / 540 = 80 pixels.
    return kFingerPixels * static_cast<float>(shorter) / kLayoutShorterSide;
}

float FingerSearch::ScreenDistance(const Camera& camera, glm::vec2 tap, const WorldShape& shape) {
    // Drawn from the camera, the shape's core segment becomes a segment on the screen and its
    // radius a band of pixels around it (exact for an orthographic lens).
    const glm::vec2 middle = OnScreen(camera, shape.center);
    // A step along the camera's right runs parallel to the screen, so the radius is drawn at its
    // full length whichever way the camera is turned.
    const float radius = glm::distance(
        middle, OnScreen(camera, shape.center + camera.transform()->right() * shape.radius));
    const float core = DistanceToSegment(tap, OnScreen(camera, shape.SegmentStart()),
                                         OnScreen(camera, shape.SegmentEnd()));
    return std::max(0.0f, core - radius);
}

CustomerController* FingerSearch::NearestWaiting(const Camera& camera, glm::vec2 tap,
                                                 std::span<CustomerController* const> customers) {
    const float reach = FingerWidth();
    CustomerController* nearest = nullptr;
    float nearestDistance = 0;
    for (CustomerController* customer : customers) {
        if (!customer->CanBeServed() || !customer->gameObject()->activeInHierarchy()) continue;
        const CharacterController* body = customer->m_CharacterCon.get();
        if (!body || !body->enabled()) continue;
        const float distance = ScreenDistance(camera, tap, body->worldShape());
        // A distance equal to the reach still counts. On a tie the customer that comes first in
        // the list is kept.
        if (distance > reach || (nearest && distance >= nearestDistance)) continue;
        nearest = customer;
        nearestDistance = distance;
    }
    return nearest;
}
