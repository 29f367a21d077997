#pragma once
// The bodies on the shop's floor (CrowdBody: path followers, walking or not, and obstacles) and the
// two things a walker asks of them at each physics step: which velocity takes it past the bodies
// ahead (Detour's obstacle avoidance, the crowd module's velocity obstacles), and whether a move
// keeps clear of every body. Detour's whole dtCrowd is not used: it plans its own corridors
// (the shop's computed paths would no longer be the walks), eases into its targets, and pushes
// every agent, standing ones too, where the shop's slots and seats must hold still.
//
// Bodies are found through a grid of floor cells (CrowdGrid), filled once per physics step (or
// after a body joins or leaves); the positions read are always the current ones, so a walker
// that moved earlier in the same step is seen where it now stands. A walker weighs only its few
// nearest bodies, so its cost per step stays the same however many crowd the floor.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/nav/CachedWorldPosition.h"
#include "platform/nav/CrowdGrid.h"

class CrowdBody;
class dtObstacleAvoidanceQuery;

// A body near a walker, as it is at the moment of asking.
struct CrowdNeighbour {
    glm::vec3 position;
    glm::vec3 velocity;
    float radius;
    bool givesWay;  // CrowdBody::CrowdGivesWay
};

// The bodies nearest a walker, nearest first.
struct CrowdNeighbours {
    std::span<const CrowdNeighbour> nearest;
    // More bodies were in range than kept, and some of them so close that a step of the walker's
    // could touch one it does not know of: it had best stay where it is.
    bool hemmedIn = false;
};

class NavCrowd final : public FrameService {
public:
    // The running engine's crowd, added to it on first use.
    static NavCrowd& Get();

    NavCrowd();
    ~NavCrowd() override;
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // A body joins once, when made, and leaves when destroyed; in between it counts while it is
    // InCrowd().
    void Join(const CrowdBody* body);
    void Leave(const CrowdBody* body);

    static constexpr int kMaxNeighbours = 6;  // as many as dtCrowd's agents weigh

    // The nearest few bodies other than `self` (now at `at`) whose edge comes within `range` of
    // its edge (on the floor's plane), for a walker that steps at most `stride` units. Valid
    // until the next call.
    CrowdNeighbours Around(const CrowdBody& self, const glm::vec3& at, float range, float stride);

    // The velocity for a walker of `bodyRadius` at `at`, walking at `desired` and now at `current`
    // (units per second, at most `maxSpeed`): `desired` itself when none of `around` is on course
    // to come within the sum of the radii in the next second, else the one the obstacle
    // avoidance picks.
    glm::vec3 Steer(const glm::vec3& at, float bodyRadius, std::span<const CrowdNeighbour> around,
                    const glm::vec3& desired, const glm::vec3& current, float maxSpeed);

    // Whether a body of `radius` may step from `from` to `to`: it ends no closer than the sum of
    // the radii to any of `around`, or, to one it already overlaps (it was put there), no closer
    // than it was.
    static bool IsClear(float radius, const glm::vec3& from, const glm::vec3& to,
                        std::span<const CrowdNeighbour> around);
    // The way out of the bodies of `around` that a body of `radius` at `at` overlaps (a unit
    // vector on the floor's plane, weighted by how deep it is in each); zero when it overlaps none
    // or nothing tells a side.
    static glm::vec3 OutOfOverlaps(float radius, const glm::vec3& at,
                                   std::span<const CrowdNeighbour> around);
    // `to`, moved out of the bodies of `around` that it would overlap, onto their edge.
    static glm::vec3 PushedClear(float radius, const glm::vec3& from, const glm::vec3& to,
                                 std::span<const CrowdNeighbour> around);

private:
    void FillGrid();

    // A body, and where it stood when the grid was last filled with it.
    struct Member {
        const CrowdBody* body;
        CachedWorldPosition place;
        glm::vec2 seenAt;
        uint64_t seenStep;
    };
    std::vector<Member> bodies;            // in the order they joined
    std::vector<uint32_t> filed;           // of `bodies`, those in the crowd when filled
    std::vector<glm::vec2> filedAt;        // and where they stood then
    std::vector<float> filedRadius;        // and their sizes
    std::vector<glm::vec3> filedVelocity;  // as seen since the step before
    CrowdGrid grid;
    bool gridFilled = false;
    uint64_t gridStep = 0;  // the physics step it was filled in
    dtObstacleAvoidanceQuery* avoidance = nullptr;
    CrowdNeighbour nearest[kMaxNeighbours];
};
