#include "platform/nav/AIPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/content/FieldTraits.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/Path.h"

void AIPath::Reflect(FieldTableBuilder<AIPath>& fields) {
    fields.Field("maxSpeed", &AIPath::maxSpeed)
        .Field("radius", &AIPath::radius)
        .Field("endReachedDistance", &AIPath::endReachedDistance)
        .Field("rotationSpeed", &AIPath::rotationSpeed)
        .Field("canMove", &AIPath::canMove)
        .Field("enableRotation", &AIPath::enableRotation);
}

void AIPath::OnDisable() { ClearPath(); }

void AIPath::SetPath(const Path& path) {
    ClearPath();
    if (path.error || path.vectorPath.empty()) return;
    corners = path.vectorPath;
    requestedEnd = path.requestedEnd;
    // The path starts where the agent stood when it asked; it may have moved a little since.
    nextCorner =
        corners.size() > 1 && glm::distance(transform()->position(), corners.front()) <= radius ? 1
                                                                                                : 0;
}

void AIPath::ClearPath() {
    corners.clear();
    nextCorner = 0;
    lastVelocity = glm::vec3(0.0f);
}

float AIPath::remainingDistance() const {
    if (!hasPath()) return std::numeric_limits<float>::infinity();
    if (nextCorner >= corners.size()) return glm::distance(transform()->position(), corners.back());
    float distance = glm::distance(transform()->position(), corners[nextCorner]);
    for (size_t i = nextCorner + 1; i < corners.size(); ++i)
        distance += glm::distance(corners[i - 1], corners[i]);
    return distance;
}

void AIPath::FixedUpdate() {
    lastVelocity = glm::vec3(0.0f);
    if (!canMove || nextCorner >= corners.size() || maxSpeed <= 0) return;
    const float seconds = Time::deltaTime();
    float budget = maxSpeed * seconds;
    Transform* t = transform();
    const glm::vec3 from = t->position();
    glm::vec3 position = from;
    while (budget > 0 && nextCorner < corners.size()) {
        const glm::vec3 corner = corners[nextCorner];
        const float distance = glm::distance(position, corner);
        if (distance <= budget) {
            // Lands on the corner itself, so the walk ends bit for bit on the path's end.
            position = corner;
            budget -= distance;
            ++nextCorner;
        } else {
            position += (corner - position) * (budget / distance);
            budget = 0;
        }
    }
    t->SetPosition(position);
    if (seconds > 0) lastVelocity = (position - from) / seconds;
    if (enableRotation) RotateTowards(position - from, seconds);
}

void AIPath::RotateTowards(const glm::vec3& direction, float seconds) {
    const glm::vec3 flat{direction.x, 0, direction.z};
    if (glm::length(flat) < 1e-6f) return;
    Transform* t = transform();
    const glm::quat target = MathUtil::LookRotation(flat);
    const glm::quat current = t->rotation();
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(current, target)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    const float step = rotationSpeed * seconds;
    t->SetRotation(angle <= step || angle <= 0 ? target
                                               : glm::slerp(current, target, step / angle));
}
