/*
 * Places the guide anew each frame on a circle of radius one around the player, on the target's
 * side. ShowGuid supplies the target and starts the growth; LateUpdate does the rest and leaves
 * the guide where it is while either reference is empty.
 */
#include "ui/Guide.h"

#include <glm/geometric.hpp>

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

void Guide::Reflect(FieldTableBuilder<Guide>& fields) {
    fields.Field("target", &Guide::target)
        .Field("distance", &Guide::distance)
        .State("player", &Guide::player)
        .Field("scaleTime", &Guide::scaleTime);
}

void Guide::ShowGuid(Transform* trans) {
    target = trans;
    Tweens::Scale(transform(), glm::vec3(1.0f), scaleTime);
}

void Guide::LateUpdate() {
    Transform* goal = target.get();
    Transform* followed = player.get();
    if (!goal || !followed) return;
    const glm::vec3 from = followed->position();
    const glm::vec3 to = goal->position();
    // This distance counts height as well, unlike the placement below.
    if (glm::distance(from, to) < distance) Tweens::Scale(transform(), glm::vec3(0.0f), scaleTime);
    // Only x and z matter here. With the player at (3, 0, 4) and the target at the origin, `away`
    // is (3, 4), `d` is (0.6, 0.8) and the guide stands at x 2.4, z 3.2.
    const glm::vec2 away(from.x - to.x, from.z - to.z);
    // Standing on the target leaves no way to point: the guide keeps its place.
    if (glm::dot(away, away) <= 0) return;
    const glm::vec2 d = glm::normalize(away);
    transform()->SetPosition({from.x - d.x, transform()->position().y, from.z - d.y});
    transform()->SetForward(to - from);
}
