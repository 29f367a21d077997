#include "platform/nav/AIPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/Path.h"

namespace {
// How far ahead of its edge a walker looks for bodies to go round: time enough to turn aside at
// the customers' pace.
constexpr float kLookAhead = 1.0f;
// A walker the crowd stops waits this many physics steps before it looks again: someone in its
// way moves on in a moment or two, and a crowd held up costs nothing meanwhile.
constexpr int kWaitSteps = 8;
// A walker that has come no nearer its path's end (by this much) for this long squeezes past the
// bodies that give way (other walkers, barbers) for the rest of its walk rather than stand there
// for good: they may crowd a passage so that no one can walk round (a barber idling in a gap
// between two stations). It still goes round customers standing in their slots or seated, unless
// one stands on its path's end (the game never sends two to one spot, but nothing would ever
// make room there) or it is held up as long again: more customers than the floor can hold.
constexpr float kProgress = 0.01f;  // units
constexpr float kPatience = 1.5f;   // seconds
}  // namespace

void AIPath::Reflect(FieldTableBuilder<AIPath>& fields) {
    fields.Field("maxSpeed", &AIPath::maxSpeed)
        .Field("radius", &AIPath::radius)
        .Field("endReachedDistance", &AIPath::endReachedDistance)
        .Field("rotationSpeed", &AIPath::rotationSpeed)
        .Field("canMove", &AIPath::canMove)
        .Field("enableRotation", &AIPath::enableRotation);
}

void AIPath::Awake() {
    crowd = &NavCrowd::Get();
    crowd->Join(this);
}

void AIPath::OnDisable() { ClearPath(); }

void AIPath::OnDestroy() {
    if (crowd) crowd->Leave(this);
}

bool AIPath::InCrowd() const { return gameObject()->activeInHierarchy(); }

bool AIPath::CrowdGivesWay() const {
    return isActiveAndEnabled() && canMove && maxSpeed > 0 && nextCorner < corners.size();
}

const Transform& AIPath::CrowdTransform() const { return *transform(); }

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
    waitSteps = 0;
    closestToEnd = std::numeric_limits<float>::infinity();
    stalledSeconds = 0;
    patienceLost = 0;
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

AIPath::Walk AIPath::AlongPath(const glm::vec3& from, float budget) const {
    Walk walk{from, nextCorner};
    while (budget > 0 && walk.nextCorner < corners.size()) {
        const glm::vec3 corner = corners[walk.nextCorner];
        const float distance = glm::distance(walk.position, corner);
        if (distance <= budget) {
            // Lands on the corner itself, so the walk ends bit for bit on the path's end.
            walk.position = corner;
            budget -= distance;
            ++walk.nextCorner;
        } else {
            walk.position += (corner - walk.position) * (budget / distance);
            budget = 0;
        }
    }
    return walk;
}

AIPath::Walk AIPath::Held(const glm::vec3& from) {
    waitSteps = kWaitSteps;
    return {from, nextCorner};
}

void AIPath::PassCoveredCorners(std::span<const CrowdNeighbour> around) {
    while (nextCorner + 1 < corners.size() && Covered(corners[nextCorner], around)) ++nextCorner;
}

bool AIPath::Covered(const glm::vec3& point, std::span<const CrowdNeighbour> around) const {
    return std::any_of(around.begin(), around.end(), [&](const CrowdNeighbour& other) {
        const float reach = radius + other.radius;
        const glm::vec3 d = point - other.position;
        return d.x * d.x + d.z * d.z < reach * reach;
    });
}

AIPath::Walk AIPath::AroundCrowd(const glm::vec3& from, const glm::vec3& current, float seconds) {
    const float stride = maxSpeed * seconds;
    const CrowdNeighbours neighbours = crowd->Around(*this, from, kLookAhead, stride);
    if (patienceLost > 1 || (patienceLost == 1 && Covered(corners.back(), neighbours.nearest)))
        return AlongPath(from, stride);
    const bool squeezing = patienceLost == 1;
    if (neighbours.hemmedIn && !squeezing) return Held(from);
    std::span<const CrowdNeighbour> around = neighbours.nearest;
    CrowdNeighbour firm[NavCrowd::kMaxNeighbours];
    if (squeezing) {
        const auto end = std::copy_if(around.begin(), around.end(), firm,
                                      [](const CrowdNeighbour& other) { return !other.givesWay; });
        around = {firm, static_cast<size_t>(end - firm)};
    }
    PassCoveredCorners(around);
    const Walk walk = AlongPath(from, stride);
    if (around.empty()) return walk;
    // Someone glided or was put onto it (a customer settling on its slot): it makes room first.
    const glm::vec3 away = NavCrowd::OutOfOverlaps(radius, from, around);
    glm::vec3 position = from + away * stride;
    if (away == glm::vec3(0.0f)) {
        const glm::vec3 desired = (walk.position - from) / seconds;
        const glm::vec3 velocity = crowd->Steer(from, radius, around, desired, current, maxSpeed);
        position = velocity == desired ? walk.position : from + velocity * seconds;
    }
    if (!NavCrowd::IsClear(radius, from, position, around))
        position = NavCrowd::PushedClear(radius, from, position, around);
    if (position == walk.position) return walk;
    position = Navigation::Get().MoveAlongFloor(from, position);
    if (!NavCrowd::IsClear(radius, from, position, around)) return Held(from);
    // Off its line it passes a corner within this step's reach, but never the path's end: that
    // it still walks onto.
    const bool passes =
        nextCorner + 1 < corners.size() && glm::distance(from, corners[nextCorner]) <= stride;
    return {position, nextCorner + (passes ? 1 : 0)};
}

void AIPath::NoteProgress(float seconds) {
    const float left = remainingDistance();
    if (left < closestToEnd - kProgress) {
        closestToEnd = left;
        stalledSeconds = 0;
    } else if ((stalledSeconds += seconds) >= kPatience) {
        ++patienceLost;
        stalledSeconds = 0;
    }
}

void AIPath::FixedUpdate() {
    const glm::vec3 current = lastVelocity;
    lastVelocity = glm::vec3(0.0f);
    if (!canMove || nextCorner >= corners.size() || maxSpeed <= 0) return;
    const float seconds = Time::deltaTime();
    if (waitSteps > 0) {
        --waitSteps;
        NoteProgress(seconds);
        return;
    }
    Transform* t = transform();
    const glm::vec3 from = t->position();
    const Walk walk = crowd && seconds > 0 ? AroundCrowd(from, current, seconds)
                                           : AlongPath(from, maxSpeed * seconds);
    nextCorner = walk.nextCorner;
    t->SetPosition(walk.position);
    if (seconds > 0) lastVelocity = (walk.position - from) / seconds;
    if (enableRotation) RotateTowards(walk.position - from, seconds);
    NoteProgress(seconds);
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
