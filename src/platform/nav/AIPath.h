#pragma once
// An agent's path follower: walks its object along the corners of the last path it was given,
// at its maximum speed, turning to face where it walks, and stops exactly on the path's end.
//
// While its object is active it is a body of the shop's crowd (NavCrowd), also when switched
// off (a customer held in a tween or seated): walkers go round it, and as it walks it goes round
// them and every other body, never stepping closer than the sum of the radii to one; stopped by
// them it waits a moment before it tries again. Pushed off its line it heads for the same corners
// again (past those a body stands on), kept on the walkable floor, so the path stays the one
// computed and the walk ends on its end all the same. Held up for good, it walks on through.
// Nothing but its own walk moves it.
//
// It moves in the physics step: the game judges arrival there, by distance, once per step, so
// each check sees the position of the same step, and a run does not depend on frame durations.

#include <glm/glm.hpp>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/nav/CrowdBody.h"

template <class C>
class FieldTableBuilder;
class NavCrowd;
struct CrowdNeighbour;
struct Path;

class AIPath final : public Behaviour, public CrowdBody {
public:
    float maxSpeed = 1;               // units per second; 0 holds the agent where it stands
    float radius = 0.5f;              // units; the agent's size, for arrival checks and the crowd
    float endReachedDistance = 0.2f;  // units; reachedEndOfPath() within this of the end
    float rotationSpeed = 360;        // degrees per second
    bool canMove = true;              // false: keeps its path, moves nothing (tweens may)
    bool enableRotation = true;

    static void Reflect(FieldTableBuilder<AIPath>& fields);

    void FixedUpdate() override;
    void Awake() override;      // joins the crowd
    void OnDisable() override;  // a switched-off follower forgets its path
    void OnDestroy() override;  // leaves the crowd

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

    bool InCrowd() const override;
    const Transform& CrowdTransform() const override;
    float CrowdRadius() const override { return radius; }
    glm::vec3 CrowdVelocity() const override { return lastVelocity; }
    bool CrowdGivesWay() const override;  // while it walks (waiting a moment counts)

private:
    // Where `budget` units of walk along the path take the agent from `from`, and the corner it
    // then heads for.
    struct Walk {
        glm::vec3 position;
        size_t nextCorner;
    };
    Walk AlongPath(const glm::vec3& from, float budget) const;
    // The step from `from` along the path, changed to go round the crowd (the plain step when
    // nothing is in the way).
    Walk AroundCrowd(const glm::vec3& from, const glm::vec3& current, float seconds);
    // Stays at `from` and waits a few steps before walking on.
    Walk Held(const glm::vec3& from);
    // Heads past the corners short of the path's end that a body stands on: none can reach them.
    void PassCoveredCorners(std::span<const CrowdNeighbour> around);
    // Whether `point` lies within reach of a body of `around`.
    bool Covered(const glm::vec3& point, std::span<const CrowdNeighbour> around) const;
    void NoteProgress(float seconds);
    void RotateTowards(const glm::vec3& direction, float seconds);

    std::vector<glm::vec3> corners;
    size_t nextCorner = 0;
    glm::vec3 requestedEnd{0.0f};
    glm::vec3 lastVelocity{0.0f};
    int waitSteps = 0;
    float closestToEnd = std::numeric_limits<float>::infinity();  // the walk's least remaining
    float stalledSeconds = 0;  // since it last came nearer its end
    int patienceLost = 0;      // times it was held up too long on this walk
    NavCrowd* crowd = nullptr;
};
