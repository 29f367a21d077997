#include "platform/nav/NavCrowd.h"

#include <recastnavigation/DetourObstacleAvoidance.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/nav/CrowdBody.h"

namespace {

constexpr float kLargestRadius = 0.5f;  // units; no body of the shop is wider
// How far a body may have moved since the grid was filled: a walk of one step, or a tween's step.
// One put down farther away within the step (a customer seated) is "put there", like a spawn.
constexpr float kDrift = 0.1f;
constexpr float kThreatSeconds = 1.0f;
// Walkers start going round a little before they would touch, so that the clearance rule rarely
// has to stop one short.
constexpr float kComfort = 0.05f;
// Pushed onto an edge, a body lands this much outside it, so that rounding never puts it inside.
constexpr float kEdgeSlack = 1e-4f;

float FlatDistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Detour's "medium" sampling (the crowd sample's second quality level): few enough samples to
// steer many walkers each step, with the crowd's own weights.
dtObstacleAvoidanceParams AvoidanceParams() {
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.5f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 5;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 2;
    return params;
}

// Whether a walker at `position` going at `velocity` would come within `reach` of `other` in the
// next `seconds`, or comes closer to it while already within reach.
bool OnCourseToMeet(const glm::vec3& position, const glm::vec3& velocity,
                    const CrowdNeighbour& other, float reach, float seconds) {
    const glm::vec2 apart{other.position.x - position.x, other.position.z - position.z};
    const glm::vec2 closing{velocity.x - other.velocity.x, velocity.z - other.velocity.z};
    const float approach = glm::dot(apart, closing);
    if (approach <= 0) return false;  // keeping its distance or moving apart
    const float gap = glm::dot(apart, apart) - reach * reach;
    if (gap <= 0) return true;
    const float speed = glm::dot(closing, closing);
    const float discriminant = approach * approach - speed * gap;
    if (discriminant < 0) return false;  // passes by
    return (approach - std::sqrt(discriminant)) / speed <= seconds;
}

}  // namespace

NavCrowd& NavCrowd::Get() {
    Engine& engine = Engine::Current();
    if (NavCrowd* existing = engine.Service<NavCrowd>()) return *existing;
    return static_cast<NavCrowd&>(*engine.AddService(std::make_unique<NavCrowd>()));
}

NavCrowd::NavCrowd() : avoidance(dtAllocObstacleAvoidanceQuery()) {
    avoidance->init(kMaxNeighbours, 1);  // no segments: the floor's edges are the mesh's to keep
}

NavCrowd::~NavCrowd() { dtFreeObstacleAvoidanceQuery(avoidance); }

void NavCrowd::Join(const CrowdBody* body) {
    bodies.push_back(Member{body, {}, glm::vec2(0.0f), 0});
    gridFilled = false;
}

void NavCrowd::Leave(const CrowdBody* body) {
    const auto at = std::find_if(bodies.begin(), bodies.end(),
                                 [body](const Member& member) { return member.body == body; });
    if (at == bodies.end()) return;
    bodies.erase(at);
    gridFilled = false;
}

void NavCrowd::FillGrid() {
    filed.clear();
    filedAt.clear();
    filedRadius.clear();
    filedVelocity.clear();
    const uint64_t step = Engine::Current().clock.physicsStepCount;
    const float seconds = Time::fixedDeltaTime();
    for (uint32_t index = 0; index < bodies.size(); ++index) {
        Member& member = bodies[index];
        if (!member.body->InCrowd()) continue;
        const glm::vec3 p = member.place.Of(member.body->CrowdTransform());
        const glm::vec2 at{p.x, p.z};
        // A body moved by something other than its own walk (a customer gliding onto its slot)
        // says it stands: walkers judge its course by how it moved since the step before.
        const glm::vec2 moved =
            member.seenStep + 1 == step ? (at - member.seenAt) / seconds : glm::vec2(0.0f);
        member.seenAt = at;
        member.seenStep = step;
        filed.push_back(index);
        filedAt.push_back(at);
        filedRadius.push_back(member.body->CrowdRadius());
        filedVelocity.emplace_back(moved.x, 0, moved.y);
    }
    grid.Fill(filedAt);
    gridStep = step;
    gridFilled = true;
}

CrowdNeighbours NavCrowd::Around(const CrowdBody& self, const glm::vec3& at, float range,
                                 float stride) {
    if (!gridFilled || gridStep != Engine::Current().clock.physicsStepCount) FillGrid();
    const glm::vec2 flatAt{at.x, at.z};
    const float radius = self.CrowdRadius();
    // The nearest few by where they stood when the grid was filled, nearest first by the gap
    // between the edges (a body's radius never changes); only those are read afresh.
    uint32_t picked[kMaxNeighbours];
    float gaps[kMaxNeighbours];
    int kept = 0;
    bool dropped = false;
    const float reach = radius + range + kLargestRadius + kDrift;
    grid.ForEachNear(flatAt, reach, [&](uint32_t index) {
        const glm::vec2 apart = filedAt[index] - flatAt;
        const float distanceSquared = glm::dot(apart, apart);
        if (distanceSquared > reach * reach || bodies[filed[index]].body == &self) return;
        const float gap = std::sqrt(distanceSquared) - radius - filedRadius[index];
        if (gap > range + kDrift) return;
        if (kept == kMaxNeighbours) {
            dropped = true;
            if (gap >= gaps[kept - 1]) return;
            --kept;
        }
        int i = kept++;
        for (; i > 0 && gaps[i - 1] > gap; --i) {
            gaps[i] = gaps[i - 1];
            picked[i] = picked[i - 1];
        }
        gaps[i] = gap;
        picked[i] = index;
    });
    int count = 0;
    for (int i = 0; i < kept; ++i) {
        Member& member = bodies[filed[picked[i]]];
        const CrowdBody* body = member.body;
        if (!body->InCrowd()) continue;  // put away since the grid was filled
        const glm::vec3 velocity = body->CrowdVelocity();
        nearest[count++] = {member.place.Of(body->CrowdTransform()),
                            velocity == glm::vec3(0.0f) ? filedVelocity[picked[i]] : velocity,
                            filedRadius[picked[i]], body->CrowdGivesWay()};
    }
    // A body left out stood no nearer than the farthest kept one; both may have moved since.
    const bool hemmedIn = dropped && gaps[kept - 1] <= stride + 2 * kDrift;
    return {{nearest, static_cast<size_t>(count)}, hemmedIn};
}

glm::vec3 NavCrowd::Steer(const glm::vec3& at, float bodyRadius,
                          std::span<const CrowdNeighbour> around, const glm::vec3& desired,
                          const glm::vec3& current, float maxSpeed) {
    const float radius = bodyRadius + kComfort;
    const bool threatened = std::any_of(around.begin(), around.end(), [&](const auto& other) {
        return OnCourseToMeet(at, desired, other, radius + other.radius, kThreatSeconds);
    });
    if (!threatened) return desired;

    avoidance->reset();
    for (const CrowdNeighbour& other : around)
        avoidance->addCircle(&other.position.x, other.radius, &other.velocity.x, &other.velocity.x);
    static const dtObstacleAvoidanceParams params = AvoidanceParams();
    glm::vec3 chosen{0.0f};
    avoidance->sampleVelocityAdaptive(&at.x, radius, maxSpeed, &current.x, &desired.x, &chosen.x,
                                      &params);
    chosen.y = 0;
    return chosen;
}

bool NavCrowd::IsClear(float radius, const glm::vec3& from, const glm::vec3& to,
                       std::span<const CrowdNeighbour> around) {
    return std::none_of(around.begin(), around.end(), [&](const CrowdNeighbour& other) {
        const float reach = radius + other.radius;
        const float after = FlatDistanceSquared(to, other.position);
        return after < reach * reach && after < FlatDistanceSquared(from, other.position);
    });
}

glm::vec3 NavCrowd::OutOfOverlaps(float radius, const glm::vec3& at,
                                  std::span<const CrowdNeighbour> around) {
    glm::vec2 away{0.0f};
    for (const CrowdNeighbour& other : around) {
        const glm::vec2 apart{at.x - other.position.x, at.z - other.position.z};
        const float distance = glm::length(apart);
        const float depth = radius + other.radius - distance;
        if (depth > 0 && distance > 1e-6f) away += apart * (depth / distance);
    }
    const float length = glm::length(away);
    if (length < 1e-6f) return glm::vec3(0.0f);
    return {away.x / length, 0, away.y / length};
}

glm::vec3 NavCrowd::PushedClear(float radius, const glm::vec3& from, const glm::vec3& to,
                                std::span<const CrowdNeighbour> around) {
    glm::vec3 pushed = to;
    for (const CrowdNeighbour& other : around) {
        const float reach = radius + other.radius;
        const float after = FlatDistanceSquared(pushed, other.position);
        if (after >= reach * reach || after >= FlatDistanceSquared(from, other.position)) continue;
        glm::vec3 away = pushed - other.position;
        if (after < 1e-12f) away = from - other.position;
        away.y = 0;
        const float length = glm::length(away);
        if (length < 1e-6f) continue;  // on top of it from the start: nothing tells a side
        const glm::vec3 edge = other.position + away * ((reach + kEdgeSlack) / length);
        pushed = {edge.x, pushed.y, edge.z};
    }
    return pushed;
}
