/*
 * Trails the target each LateUpdate: the camera's yaw is stepped toward the target's at a limited
 * rate, its height eased, and the two joined into one position on a circle around the target.
 * Without a target the camera stays put.
 */
#include "player/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldTraits.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void CameraFollow::Reflect(FieldTableBuilder<CameraFollow>& fields) {
    fields.Field("target", &CameraFollow::target)
        .Field("lootAt", &CameraFollow::lootAt)
        .Field("distance", &CameraFollow::distance)
        .Field("height", &CameraFollow::height)
        .Field("heightDamping", &CameraFollow::heightDamping)
        .Field("rotationDamping", &CameraFollow::rotationDamping);
}

float CameraFollow::MoveTowardsAngle(float current, float target, float maxDelta) {
    // From 350 to 10 the difference is -340; adding 360 makes it 20, so a step of 5 gives 355. The
    // result is not wrapped and may pass 360.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    if (std::abs(delta) <= maxDelta) return current + delta;
    return current + (delta > 0 ? maxDelta : -maxDelta);
}

void CameraFollow::LateUpdate() {
    Transform* followed = target.get();
    if (!followed) return;
    if (!lootAt) lootAt = followed;
    const float dt = Time::deltaTime();
    const float yaw = MoveTowardsAngle(transform()->eulerAngles().y, followed->eulerAngles().y,
                                       rotationDamping * dt);
    const float wantedHeight = followed->position().y + height;
    const float currentHeight = transform()->position().y;
    // The clamp stops a long frame from overshooting: at a damping of 4, a frame of 0.25 s or more
    // lands on the wanted height.
    const float newHeight =
        currentHeight + (wantedHeight - currentHeight) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const float radians = glm::radians(yaw);
    glm::vec3 placed =
        followed->position() - distance * glm::vec3(std::sin(radians), 0, std::cos(radians));
    placed.y = newHeight;
    transform()->SetPosition(placed);
}
