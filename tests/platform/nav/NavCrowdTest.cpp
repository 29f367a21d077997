/*
 * Checks that walkers steer round each other and round standing bodies, yet finish exactly where
 * their paths end. The fixture lays a floor and scans it, then adds walkers with a path and
 * standers without one. Walk steps the engine and keeps the smallest gap seen between two bodies,
 * which the tests read afterwards. A table covers the usual meetings, and two tests cover
 * overlapping starts and bodies that are put away or switched off.
 */
#include "platform/nav/NavCrowd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/CrowdObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Navigation.h"
#include "support/EngineFixture.h"

namespace {

constexpr double kStep = 0.02;  // one physics step per frame
constexpr float kRadius = 0.3f;

struct Walker {
    glm::vec3 from;
    glm::vec3 to;
    float speed = 2.5f;
};

// A standing body: a follower with nowhere to go, or an obstacle.
struct Stander {
    glm::vec3 at;
    bool follower = true;
    bool active = true;
};

class NavCrowdFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->scene.CreateObject("Floor")->AddComponent<NavSurface>()->size = {20, 20};
        // AddWalker asks for its path as soon as it is called, so the floor has to be scanned
        // before a test adds one.
        Navigation::Get().Scan();
    }

    AIPath* AddWalker(const Walker& walker) {
        AIPath* path = AddFollower(walker.from);
        path->maxSpeed = walker.speed;
        path->SetPath(Navigation::Get().FindPath(walker.from, walker.to));
        return path;
    }
    GameObject* AddStander(const Stander& stander) {
        GameObject* body;
        if (stander.follower) {
            body = AddFollower(stander.at)->gameObject();
        } else {
            body = engine->scene.CreateObject("Obstacle");
            body->transform()->SetLocalPosition(stander.at);
            body->AddComponent<CrowdObstacle>()->radius = kRadius;
        }
        // Comes last, when the body has its component and radius, so an inactive stander differs
        // from an active one only in this flag.
        body->SetActive(stander.active);
        return body;
    }

    // Steps until every walker has ended its walk (or `seconds` pass), tracking the smallest gap
    // between two active bodies.
    void Walk(const std::vector<AIPath*>& walkers, const std::vector<GameObject*>& standers,
              double seconds) {
        // Running out of time is not a failure here; a walker that has not arrived is caught by
        // the caller's check of its position.
        const double end = engine->clock.time + seconds;
        while (engine->clock.time < end &&
               std::any_of(walkers.begin(), walkers.end(),
                           [](const AIPath* w) { return w->remainingDistance() > 0; })) {
            // Gaps are measured after every single step, so a brief overlap in the middle of a
            // walk is noticed too.
            Frames(1, kStep);
            std::vector<glm::vec3> bodies;
            for (const AIPath* walker : walkers) bodies.push_back(walker->transform()->position());
            for (const GameObject* stander : standers)
                if (stander->activeInHierarchy())
                    bodies.push_back(stander->transform()->position());
            for (size_t i = 0; i < bodies.size(); ++i)
                for (size_t j = i + 1; j < bodies.size(); ++j) {
                    // Height is ignored: the gap is the ground distance between centres less both
                    // radii. Centres 0.5 apart give 0.5 - 0.6 = -0.1, an overlap.
                    const glm::vec3 d = bodies[i] - bodies[j];
                    smallestGap =
                        std::min(smallestGap, glm::length(glm::vec2(d.x, d.z)) - 2 * kRadius);
                }
        }
    }

    // Starts far above any real distance and only goes down, over all calls of Walk in one test.
    float smallestGap = 1e9f;

private:
    AIPath* AddFollower(const glm::vec3& at) {
        GameObject* agent = engine->scene.CreateObject("Agent");
        agent->transform()->SetLocalPosition(at);
        auto* path = agent->AddComponent<AIPath>();
        path->radius = kRadius;
        return path;
    }
};

struct CrowdCase {
    const char* name;
    std::vector<Walker> walkers;
    std::vector<Stander> standers;
};

void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.name; }

class NavCrowdCases : public NavCrowdFixture, public ::testing::WithParamInterface<CrowdCase> {};

// Each walker goes round the others and the standers, never closer than the two radii, and ends
// bit for bit on its path's end; standers never move.
TEST_P(NavCrowdCases, WalkersGoRoundEachOtherAndEndOnTheirPathsEnds) {
    const CrowdCase& c = GetParam();
    std::vector<AIPath*> walkers;
    for (const Walker& walker : c.walkers) walkers.push_back(AddWalker(walker));
    std::vector<GameObject*> standers;
    for (const Stander& stander : c.standers) standers.push_back(AddStander(stander));
    Walk(walkers, standers, 20);

    // Touching is allowed; the small margin is for float rounding.
    EXPECT_GE(smallestGap, -1e-4f);
    for (size_t i = 0; i < walkers.size(); ++i) {
        const glm::vec3 at = walkers[i]->transform()->position();
        // Compared exactly, so stopping merely close to the end fails. The height is left out.
        EXPECT_EQ(at.x, c.walkers[i].to.x) << "walker " << i;
        EXPECT_EQ(at.z, c.walkers[i].to.z) << "walker " << i;
    }
    for (size_t i = 0; i < standers.size(); ++i) {
        const glm::vec3 at = standers[i]->transform()->position();
        EXPECT_EQ(at, c.standers[i].at) << "stander " << i << " was moved";
    }
}

// In Overtaking the slow walker stops at z = 2, short of the fast one's end at z = 5. In the gap
// case the standers' centres are 1.4 apart, which leaves 1.4 - 0.6 = 0.8 for a walker 0.6 wide, or
// 0.1 on each side. A false after a stander's position makes it an obstacle instead of a follower.
const std::vector<CrowdCase> kCrowdCases = {
    {"HeadOn", {{{0, 0, -4}, {0, 0, 4}}, {{0, 0, 4}, {0, 0, -4}}}, {}},
    {"Crossing", {{{-4, 0, 0}, {4, 0, 0}}, {{0, 0, -4}, {0, 0, 4}}}, {}},
    {"Overtaking", {{{0, 0, -5}, {0, 0, 5}, 2.5f}, {{0, 0, -4}, {0, 0, 2}, 1}}, {}},
    {"ThroughAStandingFollower", {{{0, 0, -4}, {0, 0, 4}}}, {{{0, 0, 0}}}},
    {"ThroughAnObstacle", {{{0, 0, -4}, {0, 0, 4}}}, {{{0, 0, 0}, false}}},
    {"ThroughAGapBetweenTwo", {{{0, 0, -4}, {0, 0, 4}}}, {{{-0.7f, 0, 0}}, {{0.7f, 0, 0}, false}}},
    {"FourToTheMiddleAndOn",
     {{{-4, 0, 0}, {4, 0, 0}},
      {{4, 0, 0.1f}, {-4, 0, 0.1f}},
      {{0, 0, -4}, {0, 0, 4}},
      {{0.1f, 0, 4}, {0.1f, 0, -4}}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Crowd, NavCrowdCases, ::testing::ValuesIn(kCrowdCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The centres start 0.1 apart, well inside the 0.6 two bodies need, so the smallest gap is bound
// to be negative and is not checked. What counts is that the walker gets free and arrives while
// the stander stays put.
TEST_F(NavCrowdFixture, AWalkerPutOnTopOfAnotherStepsOffItAndWalksOn) {
    GameObject* stander = AddStander({{0, 0, 0}});
    AIPath* walker = AddWalker({{0.1f, 0, 0}, {0, 0, 4}});
    Walk({walker}, {stander}, 10);
    EXPECT_EQ(walker->transform()->position(), glm::vec3(0, 0, 4));
    EXPECT_EQ(stander->transform()->position(), glm::vec3(0, 0, 0));
}

TEST_F(NavCrowdFixture, BodiesPutAwayOrSwitchedOffAreWalkedThroughOnlyWhenPutAway) {
    // A put-away customer is no body; a follower switched off (a seated one) still is.
    GameObject* putAway = AddStander({{0, 0, 0}, true, false});
    AIPath* walker = AddWalker({{0, 0, -4}, {0, 0, 4}});
    float widest = 0;
    // Stepped here and not through Walk, because the sideways drift is wanted at every step. The
    // straight path runs along x = 0, so any avoidance would show in x.
    while (walker->remainingDistance() > 0) {
        Frames(1, kStep);
        widest = std::max(widest, std::abs(walker->transform()->position().x));
    }
    EXPECT_EQ(widest, 0) << "went round a customer that was put away";

    putAway->SetActive(true);
    // Only the component is switched off; the object stays active and must still be walked round.
    putAway->GetComponent<AIPath>()->SetEnabled(false);
    // The way back leads through the same spot, so the body's state is the only thing that differs
    // from the first leg.
    walker->SetPath(Navigation::Get().FindPath({0, 0, 4}, {0, 0, -4}));
    Walk({walker}, {putAway}, 10);
    EXPECT_GE(smallestGap, -1e-4f);
    EXPECT_EQ(walker->transform()->position(), glm::vec3(0, 0, -4));
}

}  // namespace
