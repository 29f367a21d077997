/*
 * Builds small worlds of floors, boxes and agents in a fresh engine, has the navigation mesh
 * scanned, and checks the paths and walks that come out. Geometry tests ask for a path directly
 * and measure its clearance from the boxes' rectangles seen from above. Delivery tests go through
 * a Seeker and read one shared list of frame-stamped events, which shows where in a frame an
 * answer arrived. Follower tests step the engine and compare the agent's position with the path.
 * Changes to floors or boxes count only after a scan, so a test that edits the world scans before
 * it queries again.
 */
#include "platform/nav/Navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/AstarPath.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Seeker.h"
#include "support/EngineFixture.h"

namespace {

constexpr double kStep = 0.02;  // one physics step per frame, so frames and steps line up

// A rectangle of the floor seen from above, for checking paths against obstacles.
struct Rect {
    glm::vec3 center;
    glm::vec2 half;  // along the rectangle's own x and z
    float yaw = 0;   // degrees about +y
};

// Undoes the rectangle's turn about its centre, so the caller can compare with half sizes along
// the axes. The height is dropped: a path at y = 0 can be measured against a shelf at y = 1.
glm::vec2 ToLocal(const Rect& r, const glm::vec3& p) {
    const glm::vec3 local = glm::inverse(MathUtil::EulerToQuat({0, r.yaw, 0})) * (p - r.center);
    return {local.x, local.z};
}

// 0 inside or on the rectangle.
float DistanceToRect(const Rect& r, const glm::vec3& p) {
    // Taking absolute values folds the rectangle onto one quadrant, and negative excess is cut to
    // 0 so that an axis within the half size adds nothing. For half (3, 0.2) the local point (0,
    // -4) gives (-3, 3.8), cut to (0, 3.8), a distance of 3.8; beyond a corner both parts count.
    const glm::vec2 local = glm::abs(ToLocal(r, p));
    return glm::length(glm::max(local - r.half, glm::vec2(0.0f)));
}

// The smallest distance from any point of the walk to the rectangle.
float Clearance(const std::vector<glm::vec3>& walk, const Rect& r) {
    // The walk must hold at least one point, since front() of an empty vector is undefined;
    // callers check path.error first or pass a recorded walk. Starting here also covers a walk of
    // a single point.
    float nearest = DistanceToRect(r, walk.front());
    for (size_t i = 1; i < walk.size(); ++i) {
        const float length = glm::distance(walk[i - 1], walk[i]);
        // Samples lie about 0.005 apart: a leg of 8 gets 1600, a leg of 0.012 gets 2. The lower
        // limit of 1 keeps a zero-length leg from dividing by zero below and still measures the
        // leg's end. Spacing stays under 0.01, so the result can exceed the true minimum by less
        // than 0.005.
        const int samples = std::max(1, static_cast<int>(length / 0.005f));
        for (int k = 1; k <= samples; ++k)
            nearest = std::min(nearest, DistanceToRect(r, glm::mix(walk[i - 1], walk[i],
                                                                   float(k) / float(samples))));
    }
    return nearest;
}

void ExpectSamePoint(const glm::vec3& actual, const glm::vec3& expected) {
    // EXPECT_EQ compares the floats with no tolerance, so a point that is off by one rounding step
    // fails. That is what lets the tests demand exact ends and repeatable paths.
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// Writes "label:step@frame" for its own steps, so a test sees where a callback fell in a frame.
class Recorder : public Behaviour {
public:
    // Not owned, and it must be set before the first step runs, because Mark writes through it
    // unchecked. All recorders of a test share one list, so the order of entries is the order of
    // events across objects.
    std::vector<std::string>* events = nullptr;
    std::string label;
    std::function<void()> onFixedUpdate;
    std::function<void()> onUpdate;

    void Start() override { Mark("start"); }
    void FixedUpdate() override {
        Mark("fixed");
        // The mark is written before the hook runs, so whatever the hook sets off is listed after
        // the step that caused it.
        if (onFixedUpdate) onFixedUpdate();
    }
    void Update() override {
        Mark("update");
        if (onUpdate) onUpdate();
    }
    void Mark(const std::string& what) const {
        events->push_back(label + ":" + what + "@" + std::to_string(Time::frameCount()));
    }
};

// The game's arrival rule: within the follower's radius + 0.05 of the target, judged once per
// physics step after the follower has moved (it sits after the AIPath on the agent).
class ArrivalCheck : public Behaviour {
public:
    glm::vec3 target{0.0f};
    int steps = 0;
    // Stays -1 until the target is first within reach. Steps count from 1, so walk[arrivedAtStep -
    // 1] is the position at arrival and walk[arrivedAtStep] the one after it.
    int arrivedAtStep = -1;
    std::vector<glm::vec3> walk;

    void FixedUpdate() override {
        ++steps;
        // Needs an AIPath on the same object; the pointer is used below without a check. With
        // MakeAgent's radius of 0.3 the reach is 0.35.
        const AIPath* follower = GetComponent<AIPath>();
        walk.push_back(transform()->position());
        if (arrivedAtStep < 0 &&
            glm::distance(transform()->position(), target) <= follower->radius + 0.05f)
            arrivedAtStep = steps;
    }
};

// Helpers are public: lambdas of the tests call them through a fixture reference.
class NavigationFixture : public EngineFixture {
public:
    // Only places the floor and does not scan. The surface is returned so a test can still change
    // it, such as its agentRadius, before the scan.
    NavSurface* MakeFloor(glm::vec2 size, glm::vec3 position = glm::vec3(0.0f), float yaw = 0) {
        GameObject* floor = engine->scene.CreateObject("Floor");
        floor->transform()->SetLocalPosition(position);
        floor->transform()->SetLocalRotation(MathUtil::EulerToQuat({0, yaw, 0}));
        auto* surface = floor->AddComponent<NavSurface>();
        surface->size = size;
        return surface;
    }
    // A box standing on the floor, its base at y = 0 unless raised.
    NavObstacle* MakeBox(const Rect& r, float height = 1, int layer = Layers::Default,
                         float raised = 0) {
        GameObject* box = engine->scene.CreateObject("Box");
        box->layer = layer;
        // The object's origin is the middle of the box, so half the height is added to put the
        // base at `raised`. Height 1 raised by 2.5 has its centre at y = 3 and spans 2.5 to 3.5.
        box->transform()->SetLocalPosition(r.center + glm::vec3(0, raised + height * 0.5f, 0));
        box->transform()->SetLocalRotation(MathUtil::EulerToQuat({0, r.yaw, 0}));
        auto* obstacle = box->AddComponent<NavObstacle>();
        // Rect holds half sizes, NavObstacle full ones: a half of (3, 0.2) becomes a box 6 by 0.4.
        obstacle->size = {r.half.x * 2, height, r.half.y * 2};
        return obstacle;
    }
    GameObject* MakeAgent(const glm::vec3& position, float maxSpeed = 2) {
        GameObject* agent = engine->scene.CreateObject("Agent");
        agent->transform()->SetLocalPosition(position);
        // Seeker and AIPath go on first, so a component that a test adds afterwards, such as
        // ArrivalCheck, sits behind the follower and sees the position after its move.
        agent->AddComponent<Seeker>();
        auto* follower = agent->AddComponent<AIPath>();
        follower->maxSpeed = maxSpeed;
        follower->radius = 0.3f;
        return agent;
    }

    Path FindPath(const glm::vec3& start, const glm::vec3& end) {
        // Answers at once and involves no agent, unlike Seeker::StartPath, whose answer comes in a
        // later frame.
        return Navigation::Get().FindPath(start, end);
    }
};

size_t IndexOf(const std::vector<std::string>& events, const std::string& event) {
    // A missing event gives events.size(), which ranks behind every real entry. A caller that
    // compares orders therefore first asserts that the index it cares about is below the size.
    return static_cast<size_t>(std::find(events.begin(), events.end(), event) - events.begin());
}

// --- Obstacles: which ones block, and paths go around them --------------------------------------

const Rect kWall{{0, 0, 0}, {3, 0.2f}};  // across the straight line from (0, 0, -4) to (0, 0, 4)
// The two points are 8 units apart along x = 0. On clear floor the path is just these two points,
// so a size of 2 means "straight" and more than 2 means "went around something".
const glm::vec3 kSouth{0, 0, -4};
const glm::vec3 kNorth{0, 0, 4};

using BoxMaker = std::function<NavObstacle*(const Rect&, int layer, float raised)>;

struct ObstacleCase {
    const char* name;
    // The table is built before any fixture exists, so a case cannot call MakeBox itself; it gets
    // the fixture's helper as an argument when its test runs.
    std::function<void(const BoxMaker&)> setUp;
    Rect footprint;  // where the obstacle stands in the world
    bool blocks;
};

// GoogleTest finds this overload by argument type and prints the name on failure; without it the
// parameter would be dumped as raw bytes.
void PrintTo(const ObstacleCase& c, std::ostream* os) { *os << c.name; }

// The case lambdas have no fixture to reach the scene through, so the parent is made in the
// current engine. This works only while a test is running.
GameObject* MakeParent() { return Engine::Current().scene.CreateObject("Parent"); }

class NavigationObstacleRule : public NavigationFixture,
                               public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(NavigationObstacleRule, BlocksOnlyActiveEnabledObstaclesOnObstacleLayers) {
    MakeFloor({12, 12});
    // The height is fixed at 1 here, so a case chooses just the rectangle, the layer and how far
    // the base is raised.
    GetParam().setUp(
        [this](const Rect& r, int layer, float raised) { return MakeBox(r, 1, layer, raised); });
    Navigation::Get().Scan();

    const Path path = FindPath(kSouth, kNorth);
    ASSERT_FALSE(path.error);
    EXPECT_FALSE(path.partial);
    ExpectSamePoint(path.vectorPath.front(), kSouth);
    ExpectSamePoint(path.vectorPath.back(), kNorth);
    if (GetParam().blocks) {
        // Size alone would accept a path that bends for the wrong reason, so the clearance is
        // checked too. It is measured against the footprint the case states, not the rectangle it
        // passed to the box maker, because a parent may have changed that.
        EXPECT_GT(path.vectorPath.size(), 2u);
        EXPECT_GT(Clearance(path.vectorPath, GetParam().footprint), 0.1f);
    } else {
        EXPECT_EQ(path.vectorPath.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, NavigationObstacleRule,
    ::testing::Values(
        ObstacleCase{"DefaultLayer", [](const BoxMaker& box) { box(kWall, Layers::Default, 0); },
                     kWall, true},
        ObstacleCase{"WallLayer", [](const BoxMaker& box) { box(kWall, Layers::Wall, 0); }, kWall,
                     true},
        ObstacleCase{"FenceWallsLayerOne", [](const BoxMaker& box) { box(kWall, 1, 0); }, kWall,
                     true},
        ObstacleCase{"GroundLayer",
                     [](const BoxMaker& box) { box(kWall, Layers::FromName("Ground"), 0); }, kWall,
                     false},
        ObstacleCase{"UILayer", [](const BoxMaker& box) { box(kWall, Layers::UI, 0); }, kWall,
                     false},
        ObstacleCase{"SwitchedOff",
                     [](const BoxMaker& box) { box(kWall, 0, 0)->SetEnabled(false); }, kWall,
                     false},
        ObstacleCase{"InactiveObject",
                     [](const BoxMaker& box) { box(kWall, 0, 0)->gameObject()->SetActive(false); },
                     kWall, false},
        ObstacleCase{"InactiveParent",
                     [](const BoxMaker& box) {
                         // Neither the box nor its component is switched off here, only the parent
                         // above it; the obstacle must still drop out, because being active
                         // depends on the whole chain of parents.
                         GameObject* parent = MakeParent();
                         box(kWall, 0, 0)->transform()->SetParent(parent->transform());
                         parent->SetActive(false);
                     },
                     kWall, false},
        ObstacleCase{"Turned",
                     [](const BoxMaker& box) {
                         box({{0, 0, 0}, {3, 0.2f}, 35}, 0, 0);
                     },
                     Rect{{0, 0, 0}, {3, 0.2f}, 35}, true},
        ObstacleCase{"UnderScaledParent",
                     [](const BoxMaker& box) {
                         GameObject* parent = MakeParent();
                         parent->transform()->SetLocalScale({2, 1, 1});
                         // Passing false keeps the box's local transform, so the parent's scale
                         // applies to it: a half width of 2 times 2 gives the 4 in the expected
                         // footprint.
                         box({{0, 0, 0}, {2, 0.2f}}, 0, 0)
                             ->transform()
                             ->SetParent(parent->transform(), false);
                     },
                     Rect{{0, 0, 0}, {4, 0.2f}}, true},
        // The mesh's tiles are 4.8 units a side from the floor's corner (-6, -6): this one lies
        // over four of them.
        ObstacleCase{"OverFourTiles",
                     [](const BoxMaker& box) {
                         // Tile edges fall at -6 + 4.8 = -1.2 on both axes, exactly at this box's
                         // centre. It spans x from -2.6 to 0.2, which still covers the straight
                         // line at x = 0, so a piece missing from one tile could open a way
                         // through.
                         box({{-1.2f, 0, -1.2f}, {1.4f, 0.3f}}, 0, 0);
                     },
                     Rect{{-1.2f, 0, -1.2f}, {1.4f, 0.3f}}, true},
        ObstacleCase{"TiltedSmall",
                     [](const BoxMaker& box) {
                         GameObject* parent = MakeParent();
                         parent->transform()->SetLocalRotation(MathUtil::EulerToQuat({25, 0, 10}));
                         // The local pose is kept, so the box leans with its parent. The footprint
                         // checked is the untilted rectangle, which the path must still clear by
                         // more than 0.1.
                         box({{0, 0, 0}, {1.2f, 0.3f}}, 0, 0)
                             ->transform()
                             ->SetParent(parent->transform(), false);
                     },
                     Rect{{0, 0, 0}, {1.2f, 0.3f}}, true},
        ObstacleCase{"OverheadAboveAgents", [](const BoxMaker& box) { box(kWall, 0, 2.5f); }, kWall,
                     false},
        ObstacleCase{"LowEnoughToBump", [](const BoxMaker& box) { box(kWall, 0, 1.2f); }, kWall,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// A wider agent keeps farther from obstacles; no path ever touches one.
class NavigationAgentRadius : public NavigationFixture,
                              public ::testing::WithParamInterface<float> {};

TEST_P(NavigationAgentRadius, PathsKeepTheSurfacesAgentRadiusFromObstacles) {
    const float radius = GetParam();
    // The radius belongs to the surface, not to the agent that will walk, and it has to be set
    // before the scan that builds the mesh.
    MakeFloor({12, 12})->agentRadius = radius;
    // Shifted by 0.3 so that one side is shorter: the pillar spans x from -0.7 to 1.3 and the
    // straight line runs at x = 0. A centred pillar would leave two equal routes.
    const Rect pillar{{0.3f, 0, 0}, {1, 1}};
    MakeBox(pillar);
    Navigation::Get().Scan();

    const Path path = FindPath(kSouth, kNorth);
    ASSERT_FALSE(path.error);
    const float clearance = Clearance(path.vectorPath, pillar);
    // The slack allows for a mesh that follows the obstacle only roughly. A radius of 0.3 accepts
    // a clearance of 0.2 to 0.55, and 0.6 accepts 0.5 to 0.85, so the wider agent's bound also
    // shows that the radius has an effect.
    EXPECT_GE(clearance, radius - 0.1f);
    EXPECT_LE(clearance, radius + 0.25f);  // hugs the obstacle rather than wandering off
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationAgentRadius, ::testing::Values(0.3f, 0.6f));

// --- Rescans -----------------------------------------------------------------------------------

TEST_F(NavigationFixture, NavigationRescanSeesObstaclesOnlyFromTheNextScan) {
    MakeFloor({12, 12});
    NavObstacle* wall = MakeBox(kWall);
    // Switched off before the first scan, so the mesh starts without the wall and each later
    // change can be told apart by the path's size.
    wall->gameObject()->SetActive(false);
    auto* holder = engine->scene.CreateObject("AstarPath")->AddComponent<AstarPath>();
    holder->Scan();
    EXPECT_EQ(FindPath(kSouth, kNorth).vectorPath.size(), 2u);

    wall->gameObject()->SetActive(true);
    EXPECT_EQ(FindPath(kSouth, kNorth).vectorPath.size(), 2u)
        << "the mesh changes only when rescanned";
    holder->Scan();
    const Path around = FindPath(kSouth, kNorth);
    EXPECT_GT(around.vectorPath.size(), 2u);
    EXPECT_GT(Clearance(around.vectorPath, kWall), 0.1f);

    engine->scene.Destroy(wall->gameObject());
    Frames(1);
    // Scans through Navigation this time rather than through the AstarPath component; both must
    // rebuild the same mesh.
    Navigation::Get().Scan();
    EXPECT_EQ(FindPath(kSouth, kNorth).vectorPath.size(), 2u);

    // A station-sized box comes and goes the same way.
    const Rect station{{0, 0, 0}, {0.7f, 0.7f}};
    NavObstacle* box = MakeBox(station);
    // Asked before the scan on purpose: the box already stands in the scene, but the path must
    // still run straight through it.
    EXPECT_EQ(FindPath(kSouth, kNorth).vectorPath.size(), 2u);
    holder->Scan();
    EXPECT_GT(Clearance(FindPath(kSouth, kNorth).vectorPath, station), 0.2f);
    // Removed by disabling the component, where the wall above was destroyed, so both ways of
    // going away are covered.
    box->SetEnabled(false);
    holder->Scan();
    EXPECT_EQ(FindPath(kSouth, kNorth).vectorPath.size(), 2u);
}

// More obstacles than the mesh made room for, all appearing in one rescan.
TEST_F(NavigationFixture, NavigationRescanTakesManyObstaclesAppearingAtOnce) {
    MakeFloor({16, 16});
    // This scan sees an empty floor. The 36 pillars must all arrive in the second one, since boxes
    // present from the start would not exercise the growth.
    Navigation::Get().Scan();
    std::vector<Rect> pillars;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            pillars.push_back(
                {{-5.5f + 2.2f * float(i), 0, -5.5f + 2.2f * float(j)}, {0.3f, 0.3f}});
    // Centres run from -5.5 to 5.5 in steps of 2.2 and each pillar is 0.6 wide, which leaves gaps
    // of 1.6 between neighbours.
    for (const Rect& pillar : pillars) MakeBox(pillar);
    Navigation::Get().Scan();

    // Both diagonals head straight through six pillar centres, such as (-5.5, -5.5) and (-3.3,
    // -3.3), so a pillar left out of the mesh would show. The third query runs between the two
    // middle rows.
    for (const auto& [start, end] : std::vector<std::pair<glm::vec3, glm::vec3>>{
             {{-7, 0, -7}, {7, 0, 7}}, {{7, 0, -7}, {-7, 0, 7}}, {{-7, 0, 0.3f}, {7, 0, -0.3f}}}) {
        const Path path = FindPath(start, end);
        ASSERT_FALSE(path.error || path.partial);
        for (const Rect& pillar : pillars)
            EXPECT_GT(Clearance(path.vectorPath, pillar), 0.2f)
                << "pillar at " << pillar.center.x << ", " << pillar.center.z;
    }
}

TEST_F(NavigationFixture, NavigationRescanGivesTheSamePathsBitForBit) {
    // The last end lies far beyond the floor's edge at x = 6, so an answer that cannot reach its
    // target has to repeat exactly as well.
    const std::vector<std::pair<glm::vec3, glm::vec3>> queries = {{{-5, 0, -5}, {5, 0, 5}},
                                                                  {{4.5f, 0, -3}, {-4, 0, 2.25f}},
                                                                  {kSouth, kNorth},
                                                                  {{-5, 0, 0}, {30, 0, 0}}};
    // Takes the fixture as a parameter and returns the paths by value, so the first results
    // outlive the engine they were made in. The order of creation is the same in each world it
    // builds.
    auto build = [&](NavigationFixture& f) {
        f.MakeFloor({12, 12});
        f.MakeBox(kWall);
        f.MakeBox({{-2, 0, 3}, {0.5f, 1.5f}, 20});
        f.MakeBox({{3, 0, -2}, {1, 0.5f}, 70});
        Navigation::Get().Scan();
        std::vector<Path> paths;
        for (const auto& [start, end] : queries) paths.push_back(f.FindPath(start, end));
        return paths;
    };
    const std::vector<Path> first = build(*this);
    // The second answer comes from the same world scanned again with nothing changed; the third,
    // below, from a new engine.
    Navigation::Get().Scan();
    std::vector<Path> rescanned;
    for (const auto& [start, end] : queries) rescanned.push_back(FindPath(start, end));
    // Without this reset, the assignment below would construct the new engine while the old one
    // still exists, because its right side is evaluated first.
    engine.reset();
    engine = std::make_unique<Engine>(7);  // a fresh world built the same way
    const std::vector<Path> otherEngine = build(*this);
    for (const std::vector<Path>* other :
         std::vector<const std::vector<Path>*>{&rescanned, &otherEngine}) {
        ASSERT_EQ(other->size(), first.size());
        for (size_t q = 0; q < first.size(); ++q) {
            // Asserted rather than expected, because the loop below indexes both paths with the
            // same i.
            ASSERT_EQ((*other)[q].vectorPath.size(), first[q].vectorPath.size()) << "query " << q;
            for (size_t i = 0; i < first[q].vectorPath.size(); ++i)
                ExpectSamePoint((*other)[q].vectorPath[i], first[q].vectorPath[i]);
        }
    }
}

// --- Surfaces ----------------------------------------------------------------------------------

TEST_F(NavigationFixture, NavigationSurfacesJoinWhereTheyTouchAndFollowTheirTransform) {
    MakeFloor({6, 6}, {0, 0, 0});
    // Both floors are 6 wide and their centres 6 apart, so they share the edge x = 3. The path
    // from x = -2 to x = 8 has to cross it.
    MakeFloor({6, 6}, {6, 0, 0});
    NavSurface* turned = MakeFloor({4, 10}, {40, 0.5f, -20}, 30);
    Navigation::Get().Scan();

    const Path across = FindPath({-2, 0, 1}, {8, 0, -1});
    ASSERT_FALSE(across.error);
    EXPECT_FALSE(across.partial);
    ExpectSamePoint(across.vectorPath.back(), {8, 0, -1});

    // Start and end are given in the floor's own space, where it reaches 2 units either side in x
    // and 5 in z. A scan that ignored the turn or the offset would not have these points on its
    // mesh.
    const glm::vec3 from = turned->transform()->TransformPoint({-1, 0, -4});
    const glm::vec3 to = turned->transform()->TransformPoint({1, 0, 4});
    const Path along = FindPath(from, to);
    ASSERT_FALSE(along.error);
    EXPECT_FALSE(along.partial);
    ExpectSamePoint(along.vectorPath.front(), from);
    ExpectSamePoint(along.vectorPath.back(), to);

    // Inside the turned floor's bounding box but off the floor itself.
    const Path off = FindPath(from, turned->transform()->TransformPoint({3.5f, 0, 4}));
    // A local x of 3.5 is 1.5 units past the floor's side, so the end cannot be reached. Both an
    // error and a shortened path are accepted.
    EXPECT_TRUE(off.error || off.partial);
}

// Floors over one another give tiles of several layers; a shelf too low to stand under blocks the
// floor beneath it, a mezzanine high enough does not.
TEST_F(NavigationFixture, NavigationSurfacesOverOneAnotherKeepHeadroomRules) {
    MakeFloor({12, 12});
    MakeFloor({4, 4}, {0, 3, 0});           // a mezzanine, 3 units up
    MakeFloor({3, 1.5f}, {-3, 1, -2.25f});  // a shelf 1 unit up, lower than an agent
    Navigation::Get().Scan();

    // The mezzanine covers x and z from -2 to 2 at height 3, so the straight line along x = 0
    // passes beneath it and must not bend.
    const Path under = FindPath(kSouth, kNorth);
    ASSERT_FALSE(under.error);
    EXPECT_FALSE(under.partial);
    EXPECT_EQ(under.vectorPath.size(), 2u) << "walks under the mezzanine";

    // Start and end have floor both at their own height and 3 units below; their y has to pick the
    // upper layer.
    const Path upstairs = FindPath({-1, 3, -1}, {1, 3, 1});
    ASSERT_FALSE(upstairs.error);
    EXPECT_FALSE(upstairs.partial);
    ExpectSamePoint(upstairs.vectorPath.back(), {1, 3, 1});
    EXPECT_TRUE(FindPath(kSouth, {1, 3, 1}).partial) << "no stairs: the mezzanine is cut off";

    // The line at z = -2.25 runs under the middle of the shelf, which spans x from -4.5 to -1.5. A
    // path of two points would mean walking where nobody can stand.
    const Path aroundShelf = FindPath({-5, 0, -2.25f}, {-1, 0, -2.25f});
    ASSERT_FALSE(aroundShelf.error);
    EXPECT_GT(aroundShelf.vectorPath.size(), 2u);
    EXPECT_GT(Clearance(aroundShelf.vectorPath, {{-3, 0, -2.25f}, {1.5f, 0.75f}}), 0.1f);
}

struct StepCase {
    float height;
    bool joined;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << "step " << c.height; }

class NavigationStep : public NavigationFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(NavigationStep, FloorsSideBySideJoinOnlyWithinAClimb) {
    // The floors meet along x = 0, one spanning x from -6 to 0 and the other from 0 to 6, so the
    // height between them is the one thing that can keep them apart.
    MakeFloor({6, 6}, {-3, 0, 0});
    MakeFloor({6, 6}, {3, GetParam().height, 0});
    Navigation::Get().Scan();
    const glm::vec3 end{4, GetParam().height, 1};
    const Path path = FindPath({-4, 0, -1}, end);
    ASSERT_FALSE(path.error);
    // A step too high to climb gives a partial path, not an error: the end lies on a floor, just
    // on one that is cut off.
    EXPECT_EQ(path.partial, !GetParam().joined);
    if (GetParam().joined) ExpectSamePoint(path.vectorPath.back(), end);
}

// The climb limit is pinned between 0.2 and 0.5, and the drop of -0.5 shows that it holds
// downwards too.
INSTANTIATE_TEST_SUITE_P(Navigation, NavigationStep,
                         ::testing::Values(StepCase{0.0f, true}, StepCase{0.2f, true},
                                           StepCase{0.5f, false}, StepCase{-0.5f, false}));

// --- Delivery ----------------------------------------------------------------------------------

class NavigationDelivery : public NavigationFixture {
protected:
    void SetUp() override {
        // Must come first, since the lines below already use the engine and scene that the base
        // fixture provides.
        NavigationFixture::SetUp();
        // No scan is asked for here. The tests built on this fixture rely on the mesh being made
        // without one.
        MakeFloor({12, 12});
        clock = engine->scene.CreateObject("Clock")->AddComponent<Recorder>();
        clock->events = &events;
        clock->label = "clock";
    }
    Recorder* MakeRecordedAgent(const glm::vec3& position) {
        GameObject* agent = MakeAgent(position);
        auto* recorder = agent->AddComponent<Recorder>();
        // Set right after creation, before a frame can run Start, which already writes to the
        // list.
        recorder->events = &events;
        recorder->label = "agent";
        return recorder;
    }
    Seeker::OnPathDelegate MarkCallback(Recorder* recorder) {
        // The callback keeps a raw pointer to the recorder, so it may run only while that agent
        // exists. The flag is never reset: if it is still false right after StartPath, the answer
        // was not delivered inside the request.
        return [this, recorder](const Path&) {
            insideCallback = true;
            recorder->Mark("callback");
            ++callbacks;
        };
    }

    std::vector<std::string> events;
    Recorder* clock = nullptr;
    int callbacks = 0;
    bool insideCallback = false;
};

// Asked in the physics step or in the frame step of frame 5: answered at step 3 of frame 6, even
// though step 3 of frame 5 comes after the physics step.
class NavigationDeliveryTiming : public NavigationDelivery,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(NavigationDeliveryTiming, CallbackComesAtStepThreeOfTheNextFrame) {
    Recorder* agent = MakeRecordedAgent(kSouth);
    Frames(3, kStep);
    const auto ask = [&] {
        // The hook runs every frame, so this check limits it to a single request in frame 5.
        // Frames 1 to 3 have run before it is set, and the agent has started by then.
        if (Time::frameCount() != 5) return;
        agent->GetComponent<Seeker>()->StartPath(kSouth, kNorth, MarkCallback(agent));
        EXPECT_FALSE(insideCallback) << "never inside the request";
    };
    (GetParam() ? clock->onFixedUpdate : clock->onUpdate) = ask;
    Frames(4, kStep);

    EXPECT_EQ(callbacks, 1);
    const size_t callback = IndexOf(events, "agent:callback@6");
    // Rules out a callback that never came or came in another frame, which would make the order
    // checks below meaningless.
    ASSERT_LT(callback, events.size());
    EXPECT_LT(IndexOf(events, "clock:fixed@6"), callback) << "after the physics steps";
    EXPECT_LT(callback, IndexOf(events, "clock:update@6")) << "before the frame step";
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationDeliveryTiming, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "FromPhysicsStep" : "FromFrameStep");
                         });

TEST_F(NavigationDelivery, NewAgentRunsItsFirstFrameStepBeforeItsFirstCallback) {
    // Made and asking in a frame step, as a spawned customer does.
    clock->onUpdate = [&] {
        // The agent is made in the frame step of frame 3, so its own first frame is 4 and its
        // answer is due in frame 5. An agent already running would have been answered in frame 4.
        if (Time::frameCount() != 3) return;
        Recorder* agent = MakeRecordedAgent(kSouth);
        agent->GetComponent<Seeker>()->StartPath(kSouth, kNorth, MarkCallback(agent));
    };
    // Made and asking outside any frame, before its creation frame has even begun.
    Recorder* early = MakeRecordedAgent(kNorth);
    // Replaces the label MakeRecordedAgent gave it, so that the two agents' entries can be told
    // apart in the shared list.
    early->label = "early";
    early->GetComponent<Seeker>()->StartPath(kNorth, kSouth, MarkCallback(early));
    EXPECT_FALSE(insideCallback);
    Frames(6, kStep);

    EXPECT_EQ(callbacks, 2);
    // Each agent's own steps: its first frame runs whole, then the answer at step 3 of the next.
    const auto firstOf = [&](const std::string& label) {
        std::vector<std::string> own;
        // rfind with position 0 matches only at the start of the entry, so this keeps one agent's
        // events. Four are enough to reach the callback.
        for (const std::string& e : events)
            if (e.rfind(label + ":", 0) == 0 && own.size() < 4) own.push_back(e);
        return own;
    };
    EXPECT_EQ(firstOf("early"), (std::vector<std::string>{"early:start@1", "early:update@1",
                                                          "early:fixed@2", "early:callback@2"}));
    EXPECT_EQ(firstOf("agent"), (std::vector<std::string>{"agent:start@4", "agent:update@4",
                                                          "agent:fixed@5", "agent:callback@5"}));
}

TEST_F(NavigationDelivery, LaterRequestReplacesAnUnansweredOne) {
    Recorder* agent = MakeRecordedAgent(kSouth);
    Frames(2, kStep);
    std::vector<glm::vec3> ends;
    auto* seeker = agent->GetComponent<Seeker>();
    // Still waiting when the second request comes in, so its callback must never run; a single
    // entry in `ends` shows that it was dropped, not answered late.
    seeker->StartPath(kSouth, {-3, 0, 3},
                      [&](const Path& p) { ends.push_back(p.vectorPath.back()); });
    seeker->StartPath(kSouth, {3, 0, 3},
                      [&](const Path& p) { ends.push_back(p.vectorPath.back()); });
    EXPECT_FALSE(seeker->IsDone());
    Frames(3, kStep);

    ASSERT_EQ(ends.size(), 1u);
    ExpectSamePoint(ends[0], {3, 0, 3});
    EXPECT_TRUE(seeker->IsDone());
}

TEST_F(NavigationDelivery, RequestFromInsideACallbackIsAnsweredInALaterFrame) {
    Recorder* agent = MakeRecordedAgent(kSouth);
    Frames(2, kStep);
    auto* seeker = agent->GetComponent<Seeker>();
    std::vector<uint64_t> frames;
    // Asked after frame 2 and answered in frame 3. The request made inside the callback must wait
    // for frame 4 instead of being served in the same round, which could otherwise go on without
    // end.
    seeker->StartPath(kSouth, kNorth, [&](const Path&) {
        frames.push_back(Time::frameCount());
        seeker->StartPath(kNorth, kSouth,
                          [&](const Path&) { frames.push_back(Time::frameCount()); });
    });
    Frames(4, kStep);
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 4}));
}

TEST_F(NavigationDelivery, FollowerOnTheAgentTakesThePathBeforeTheCallback) {
    Recorder* agent = MakeRecordedAgent(kSouth);
    Frames(2, kStep);
    // A value no real path gives, so a callback that never ran also fails the check below.
    float remainingSeenByCallback = -1;
    agent->GetComponent<Seeker>()->StartPath(kSouth, kNorth, [&](const Path&) {
        remainingSeenByCallback = agent->GetComponent<AIPath>()->remainingDistance();
    });
    Frames(1, kStep);
    // The full 8 units from z = -4 to z = 4: the follower already holds the new path when the
    // callback runs and has not walked any of it.
    EXPECT_FLOAT_EQ(remainingSeenByCallback, 8.0f);
}

TEST_F(NavigationDelivery, ThrowingCallbackIsLoggedAndOthersStillRun) {
    Recorder* first = MakeRecordedAgent(kSouth);
    Recorder* second = MakeRecordedAgent(kNorth);
    Frames(2, kStep);
    // Asked first, so that the exception would cut off the second agent's answer if it escaped.
    // Only the second callback is counted, hence the 1 below.
    first->GetComponent<Seeker>()->StartPath(kSouth, kNorth,
                                             [](const Path&) { throw std::runtime_error("boom"); });
    second->GetComponent<Seeker>()->StartPath(kNorth, kSouth, MarkCallback(second));
    Frames(2, kStep);
    EXPECT_TRUE(log->Contains("Exception in Agent (Seeker.path callback): boom"));
    EXPECT_EQ(callbacks, 1);
}

// Two ways destroy something for good and two can be undone; the undone ones are switched back on
// later to see whether the request returns.
enum class Loss { DestroyObject, DestroySeeker, DeactivateObject, DisableSeeker };

class NavigationLostAgent : public NavigationDelivery,
                            public ::testing::WithParamInterface<Loss> {};

TEST_P(NavigationLostAgent, DropsTheRequestWithoutACallback) {
    Recorder* agent = MakeRecordedAgent(kSouth);
    // Fetched while the agent is still whole, because the cases below act on the object or its
    // Seeker, not on the recorder.
    GameObject* object = agent->gameObject();
    Frames(2, kStep);
    // Asked and lost in the same frame step; the answer would be due in the next frame.
    clock->onUpdate = [&, agent] {
        if (Time::frameCount() != 3) return;
        // The callback touches the agent, as a customer's would: it must never run on a lost one.
        agent->GetComponent<Seeker>()->StartPath(kSouth, kNorth, [&, agent](const Path&) {
            agent->Mark("callback");
            ++callbacks;
        });
        switch (GetParam()) {
            case Loss::DestroyObject:
                engine->scene.Destroy(object);
                break;
            case Loss::DestroySeeker:
                engine->scene.Destroy(object->GetComponent<Seeker>());
                break;
            case Loss::DeactivateObject:
                object->SetActive(false);
                break;
            case Loss::DisableSeeker:
                object->GetComponent<Seeker>()->SetEnabled(false);
                break;
        }
    };
    Frames(3, kStep);
    // Coming back does not revive the dropped request.
    if (GetParam() == Loss::DeactivateObject) object->SetActive(true);
    // Only the cases that left the object alive touch it here; after a destroy the pointer must
    // not be used again.
    if (GetParam() == Loss::DisableSeeker) object->GetComponent<Seeker>()->SetEnabled(true);
    Frames(3, kStep);
    EXPECT_EQ(callbacks, 0);
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationLostAgent,
                         ::testing::Values(Loss::DestroyObject, Loss::DestroySeeker,
                                           Loss::DeactivateObject, Loss::DisableSeeker));

TEST_F(NavigationDelivery, AgentDestroyedByAnEarlierCallbackOfTheSameFrameGetsNone) {
    Recorder* first = MakeRecordedAgent(kSouth);
    Recorder* second = MakeRecordedAgent(kNorth);
    Frames(2, kStep);
    // Both answers are due in the same frame, and the first agent asked first. Its callback
    // destroys the second agent, whose answer must be dropped although it was already due when the
    // round began.
    first->GetComponent<Seeker>()->StartPath(
        kSouth, kNorth, [&](const Path&) { engine->scene.Destroy(second->gameObject()); });
    second->GetComponent<Seeker>()->StartPath(kNorth, kSouth, MarkCallback(second));
    Frames(3, kStep);
    EXPECT_EQ(callbacks, 0);
}

// --- Following ---------------------------------------------------------------------------------

class NavigationFollower : public NavigationFixture, public ::testing::WithParamInterface<float> {
protected:
    // An agent that has asked for a path around the wall and is about to walk it.
    ArrivalCheck* WalkAroundWall(float maxSpeed, const glm::vec3& end) {
        MakeFloor({12, 12});
        MakeBox(kWall);
        Navigation::Get().Scan();
        GameObject* agent = MakeAgent(kSouth, maxSpeed);
        auto* check = agent->AddComponent<ArrivalCheck>();
        check->target = end;
        // No callback is passed: the AIPath on the same object takes the path from the Seeker by
        // itself.
        agent->GetComponent<Seeker>()->StartPath(kSouth, end);
        return check;
    }
};

TEST_P(NavigationFollower, WalksAtMaxSpeedAroundTheWallAndEndsExactlyOnTheEnd) {
    const float speed = GetParam();
    const glm::vec3 end{0.75f, 0, 4.25f};
    ArrivalCheck* check = WalkAroundWall(speed, end);
    const AIPath* follower = check->GetComponent<AIPath>();
    // Frames of 1/60 do not line up with physics steps of 0.02, unlike in the other tests. The
    // time covers 14 units of walking plus 2 seconds, more than the way around the wall needs: at
    // speed 4 that is 5.5 seconds.
    RunFor(2.0 + 14.0 / speed, 1.0 / 60.0);

    // Asserted because the loop at the end turns the value into an index; -1 would become a huge
    // number and the loop would check nothing.
    ASSERT_GE(check->arrivedAtStep, 0) << "never came within radius + 0.05";
    ExpectSamePoint(check->transform()->position(), end);
    EXPECT_TRUE(follower->reachedEndOfPath());
    EXPECT_FLOAT_EQ(follower->remainingDistance(), 0.0f);
    // Clearance samples between the recorded positions as well. At speed 30 one step covers 0.6
    // units, more than the wall's thickness of 0.4, so looking at the positions alone could miss a
    // jump across it.
    EXPECT_GT(Clearance(check->walk, kWall), 0.1f) << "walked through the wall";
    // No step may be longer than speed times step time, 0.03 at speed 1.5 and 0.6 at speed 30; the
    // factor only absorbs float rounding.
    for (size_t i = 1; i < check->walk.size(); ++i)
        ASSERT_LE(glm::distance(check->walk[i - 1], check->walk[i]), speed * kStep * 1.0001f)
            << "step " << i;
    // Once it has come within reach it stays within reach: it never overshoots and comes back.
    for (size_t i = static_cast<size_t>(check->arrivedAtStep); i < check->walk.size(); ++i)
        ASSERT_LE(glm::distance(check->walk[i], end), follower->radius + 0.05f) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationFollower, ::testing::Values(1.5f, 4.0f, 30.0f));

TEST_F(NavigationFixture, NavigationFollowerTurnsTowardsWhereItWalksAtItsRotationSpeed) {
    MakeFloor({12, 12});
    GameObject* agent = MakeAgent(kSouth, 1);
    agent->transform()->SetLocalRotation(MathUtil::EulerToQuat({0, 90, 0}));  // facing +x
    auto* follower = agent->GetComponent<AIPath>();
    std::vector<float> angles;
    Frames(1, kStep);
    // Hands the path over directly instead of through the Seeker, so the first turn falls in the
    // very next frame.
    follower->SetPath(FindPath(kSouth, kNorth));
    for (int i = 0; i < 20; ++i) {
        Frames(1, kStep);
        const glm::vec3 forward = agent->transform()->forward();
        // The z part of a unit forward vector is the cosine of its angle to +z. Rounding can push
        // it slightly past 1, where acos gives NaN, hence the clamp.
        angles.push_back(glm::degrees(std::acos(std::clamp(forward.z, -1.0f, 1.0f))));
    }
    // 360 degrees a second: 7.2 degrees a physics step, then straight ahead along +z.
    EXPECT_NEAR(angles[0], 90 - 7.2f, 0.05f);
    // Index 5 is the sixth step: 90 - 43.2 = 46.8 degrees. The turn needs 12.5 steps in all, so
    // the last of the 20 samples must face +z.
    EXPECT_NEAR(angles[5], 90 - 6 * 7.2f, 0.05f);
    EXPECT_NEAR(angles.back(), 0, 0.05f);
    EXPECT_NEAR(agent->transform()->position().x, 0, 1e-6f) << "turning does not bend the walk";
}

TEST_F(NavigationFixture, NavigationFollowerHoldsWhenItCannotMoveAndForgetsItsPathWhenOff) {
    MakeFloor({12, 12});
    GameObject* agent = MakeAgent(kSouth, 2);
    auto* follower = agent->GetComponent<AIPath>();
    Frames(1, kStep);
    follower->SetPath(FindPath(kSouth, kNorth));
    Frames(25, kStep);
    const glm::vec3 halfway = agent->transform()->position();
    // 25 steps of 0.02 at speed 2 cover 1 unit, from z = -4 to z = -3.
    EXPECT_NEAR(halfway.z, -4 + 2 * 25 * kStep, 1e-4);

    follower->canMove = false;
    Frames(10, kStep);
    ExpectSamePoint(agent->transform()->position(), halfway);
    // Holding still is not the same as giving up: the path is kept, so the walk can go on once
    // canMove is set again.
    EXPECT_TRUE(follower->hasPath());

    // Moved by someone else meanwhile (a tween): it goes on from there.
    agent->transform()->SetPosition(halfway + glm::vec3(0.5f, 0, 0));
    follower->canMove = true;
    // 5 seconds at speed 2 are enough for 10 units, and about 7 remain from the shifted position.
    Frames(250, kStep);
    ExpectSamePoint(agent->transform()->position(), kNorth);

    follower->SetPath(FindPath(kNorth, kSouth));
    // A speed of 0 must hold the agent in place in spite of its new path, just as canMove did.
    follower->maxSpeed = 0;
    Frames(10, kStep);
    ExpectSamePoint(agent->transform()->position(), kNorth);

    follower->maxSpeed = 2;
    follower->SetEnabled(false);
    // Disabling drops the path and enabling does not bring it back. The speed is 2 again by then,
    // so a path that survived would move the agent off its spot.
    EXPECT_FALSE(follower->hasPath());
    follower->SetEnabled(true);
    Frames(10, kStep);
    ExpectSamePoint(agent->transform()->position(), kNorth);
}

TEST_F(NavigationFixture, NavigationFollowersPassThroughEachOther) {
    MakeFloor({12, 12});
    const glm::vec3 west{-3, 0, 0.125f};
    const glm::vec3 east{3, 0, 0.125f};
    GameObject* a = MakeAgent(west, 2);
    GameObject* b = MakeAgent(east, 2);
    a->GetComponent<Seeker>()->StartPath(west, east);
    b->GetComponent<Seeker>()->StartPath(east, west);
    // The agents walk towards each other on the same line and meet at x = 0. Each needs 150 steps
    // for its 6 units, so any push or wait that shifted them would show in the exact ends.
    Frames(200, kStep);
    ExpectSamePoint(a->transform()->position(), east);
    ExpectSamePoint(b->transform()->position(), west);
}

// --- Unreachable ends ----------------------------------------------------------------------------

struct UnreachableCase {
    const char* name;
    glm::vec3 start;
    glm::vec3 end;
    float endWithin;  // the walk's end lies at most this far from the requested end (0: error too)
};

// A closed pen of four walls around (4, 0, 4) and a solid block at (-4, 0, -4).
const Rect kPen[4] = {{{4, 0, 5.2f}, {1.4f, 0.2f}},
                      {{4, 0, 2.8f}, {1.4f, 0.2f}},
                      {{5.2f, 0, 4}, {0.2f, 1.4f}},
                      {{2.8f, 0, 4}, {0.2f, 1.4f}}};
const Rect kBlock{{-4, 0, -4}, {1, 1}};

void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.name; }

class NavigationUnreachable : public NavigationFixture,
                              public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(NavigationUnreachable, WalksToTheNearestReachablePointOrNowhere) {
    MakeFloor({16, 16});
    // The walls' inner faces lie at 3 and 5 on both axes, and each wall runs from 2.6 to 5.4, so
    // they overlap at the corners and leave no gap.
    for (const Rect& wall : kPen) MakeBox(wall);
    MakeBox(kBlock);
    Navigation::Get().Scan();
    const UnreachableCase& c = GetParam();

    GameObject* agent = MakeAgent(c.start, 4);
    std::vector<Path> answers;
    agent->GetComponent<Seeker>()->StartPath(c.start, c.end,
                                             [&](const Path& p) { answers.push_back(p); });
    Frames(300, kStep);

    ASSERT_EQ(answers.size(), 1u);
    const Path& path = answers[0];
    // An error is accepted only where endWithin is 0, and then the agent must not have moved. The
    // other cases go on to the assertion below, which demands a path.
    if (c.endWithin == 0 && path.error) {
        EXPECT_TRUE(path.vectorPath.empty());
        ExpectSamePoint(agent->transform()->position(), c.start);
        return;
    }
    ASSERT_FALSE(path.error);
    EXPECT_TRUE(path.partial);
    EXPECT_LE(glm::distance(path.vectorPath.back(), c.end), c.endWithin);
    for (const Rect& wall : kPen) EXPECT_GT(Clearance(path.vectorPath, wall), 0.1f);
    EXPECT_GT(Clearance(path.vectorPath, kBlock), 0.1f);
    // The agent must stop on the last point of the shortened path, not press on towards the end
    // that was asked for.
    ExpectSamePoint(agent->transform()->position(), path.vectorPath.back());
}

// The limits force a walk towards the target. Leaving the pen starts 10.2 units from its end and
// must finish within 10; the end just off the floor lies 1.5 past the edge at x = 8 and allows 2.
INSTANTIATE_TEST_SUITE_P(
    Navigation, NavigationUnreachable,
    ::testing::Values(UnreachableCase{"InsideAClosedPen", {-6, 0, 6}, {4, 0, 4}, 2.0f},
                      UnreachableCase{"OutOfAClosedPen", {4, 0, 4}, {-6, 0, 6}, 10.0f},
                      UnreachableCase{"InsideASolidBlock", {-6, 0, 6}, {-4, 0, -4}, 1.6f},
                      UnreachableCase{"JustOffTheFloor", {0, 0, 0}, {9.5f, 0, 0}, 2.0f},
                      UnreachableCase{"FarOffTheFloor", {0, 0, 0}, {80, 0, 80}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationFixture, NavigationUnreachableWithoutAnyFloorAnswersAnErrorOnce) {
    GameObject* agent = MakeAgent(kSouth, 2);
    std::vector<Path> answers;
    agent->GetComponent<Seeker>()->StartPath(kSouth, kNorth,
                                             [&](const Path& p) { answers.push_back(p); });
    Frames(20, kStep);
    // The wait of 20 frames shows that the error is delivered once and not repeated.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].error);
    EXPECT_FALSE(agent->GetComponent<AIPath>()->hasPath());
    ExpectSamePoint(agent->transform()->position(), kSouth);
}

// --- Content -----------------------------------------------------------------------------------

TEST_F(NavigationFixture, NavigationComponentsLoadTheirFieldsFromContent) {
    // The fence has the footprint of kWall, which lets the checks below reuse it. The floor sets
    // its own obstacleLayers; without that the counter's Default layer would block, as the
    // obstacle cases above show.
    AddTemplate("Shop", R"({
        "name": "Shop",
        "children": [
            {"name": "Floor", "position": [0, 0, 0],
             "components": [{"type": "NavSurface", "center": [0, 0, 0], "size": [12, 12],
                             "agentRadius": 0.4, "obstacleLayers": 256}]},
            {"name": "Fence", "layer": "Wall", "position": [0, 0.5, 0],
             "components": [{"type": "NavObstacle", "center": [0, 0, 0], "size": [6, 1, 0.4]}]},
            {"name": "Counter", "layer": "Default", "position": [4, 0.5, 4],
             "components": [{"type": "NavObstacle", "size": [1, 1, 1]}]},
            {"name": "Customer", "position": [0, 0, -4],
             "components": [{"type": "Seeker"},
                            {"type": "AIPath", "maxSpeed": 3, "radius": 0.35,
                             "endReachedDistance": 0.1, "rotationSpeed": 180, "canMove": true,
                             "enableRotation": false}]},
            {"name": "Graphs", "components": [{"type": "AstarPath"}]}
        ]
    })");
    GameObject* shop = Instantiate(*library.Find("Shop"));
    const auto* follower =
        shop->transform()->Find("Customer")->gameObject()->GetComponent<AIPath>();
    // Stops the test here if the component was not created, since the lines below read through the
    // pointer.
    ASSERT_NE(follower, nullptr);
    EXPECT_FLOAT_EQ(follower->maxSpeed, 3);
    EXPECT_FLOAT_EQ(follower->radius, 0.35f);
    EXPECT_FLOAT_EQ(follower->endReachedDistance, 0.1f);
    EXPECT_FLOAT_EQ(follower->rotationSpeed, 180);
    EXPECT_FALSE(follower->enableRotation);
    shop->transform()->Find("Graphs")->gameObject()->GetComponent<AstarPath>()->Scan();

    // Only the "Wall" layer blocks on this floor: the fence, not the counter.
    const Path path = FindPath(kSouth, kNorth);
    // Uses the 0.4 from the content with the same 0.1 slack as the agent radius test, so an
    // agentRadius that was not loaded can show up here.
    EXPECT_GT(Clearance(path.vectorPath, kWall), 0.4f - 0.1f);
    // The line at x = 4 runs right through the counter, which spans z from 3.5 to 4.5; two points
    // mean that it was ignored.
    EXPECT_EQ(FindPath({4, 0, 2}, {4, 0, 6}).vectorPath.size(), 2u);
}

}  // namespace
