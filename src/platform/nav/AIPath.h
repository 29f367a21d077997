#pragma once
// An agent's path follower: walks its object along the corners of the last path it was given,
// at its maximum speed, turning to face where it walks, and stops exactly on the path's end.
// Agents pass through each other: nothing here pushes or avoids.
//
// It moves in the physics step: the game judges arrival there, by distance, once per step, so
// each check sees the position of the same step, and a run does not depend on frame durations.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;
struct Path;

class AIPath final : public Behaviour {
public:
    float maxSpeed = 1;               // units per second; 0 holds the agent where it stands
    float radius = 0.5f;              // units; the agent's size, for arrival checks
    float endReachedDistance = 0.2f;  // units; reachedEndOfPath() within this of the end
    float rotationSpeed = 360;        // degrees per second
    bool canMove = true;              // false: keeps its path, moves nothing (tweens may)
    bool enableRotation = true;

    static void Reflect(FieldTableBuilder<AIPath>& fields);

    void FixedUpdate() override;
    void OnDisable() override;  // a switched-off follower forgets its path

    // Follows `path` from where the agent stands: it walks to the path's first corner unless it
    // is within `radius` of it, then along the rest. An error path stops it.
    void SetPath(const Path& path);
    void ClearPath();

    bool hasPath() const { return !corners.empty(); }
    // The requested end of the last path given (which the walk ends on when it is reachable).
    glm::vec3 destination() const { return requestedEnd; }
    // Along the rest of the path from the agent's position; infinity without a path.
    float remainingDistance() const;
    bool reachedEndOfPath() const { return hasPath() && remainingDistance() <= endReachedDistance; }
    // The walk of the last physics step, units per second.
    glm::vec3 velocity() const { return lastVelocity; }

private:
    void RotateTowards(const glm::vec3& direction, float seconds);

    std::vector<glm::vec3> corners;
    size_t nextCorner = 0;
    glm::vec3 requestedEnd{0.0f};
    glm::vec3 lastVelocity{0.0f};
};
