/*
 * Keeps two cached layers, the parent's matrix and the world position, and compares placement
 * stamps on each call to decide which to work out again.
 */
#include "platform/nav/CachedWorldPosition.h"

#include <algorithm>

#include "platform/core/Transform.h"

uint64_t CachedWorldPosition::AncestorsStamp(const Transform& t) {
    uint64_t newest = 0;
    for (const Transform* at = t.parent(); at; at = at->parent())
        newest = std::max(newest, at->placementVersion());
    return newest;
}

glm::vec3 CachedWorldPosition::Of(const Transform& t) {
    const uint64_t stamp = AncestorsStamp(t);
    if (!known || t.parent() != parent || stamp != parentStamp) {
        parent = t.parent();
        parentStamp = stamp;
        parentToWorld = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
        // A new parent matrix makes the position stale even when the transform's own stamp is
        // unchanged, so this forces the block below.
        known = false;
    }
    if (!known || t.placementVersion() != ownVersion) {
        ownVersion = t.placementVersion();
        position = glm::vec3(parentToWorld * glm::vec4(t.localPosition(), 1.0f));
        known = true;
    }
    return position;
}
