/*
 * Checks how transforms, Euler angles and the camera place things in space, and adds short tests
 * of the random source and the log switch. The Euler table works on plain quaternions, while the
 * transform and camera tests create objects in the fixture's scene and read back their world
 * values. Results that pass through rotations are compared through ExpectNear, since they carry
 * float rounding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

// Compares axis by axis, so a failure shows which one is off. The tolerance is absolute, not
// relative to the size of the values.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles in degrees and the direction in which local +z must point after the turn.
struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forward;
};

// GoogleTest prints a parameter through this overload, so a failing row shows its angles.
void PrintTo(const EulerCase& c, std::ostream* out) {
    *out << c.euler.x << " " << c.euler.y << " " << c.euler.z;
}

class EulerAngles : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerAngles, TurnForwardAndSurviveARoundTrip) {
    const glm::quat q = MathUtil::EulerToQuat(GetParam().euler);
    ExpectNear(q * glm::vec3(0, 0, 1), GetParam().forward);
    // Rotations are compared instead of angles, because several Euler triples describe the same
    // turn, above all at a pitch of 90 or -90 degrees.
    const glm::quat back = MathUtil::EulerToQuat(MathUtil::QuatToEuler(q));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
}

// A positive x angle looks down and a z angle leaves forward alone. In the last row, pitch 50 and
// yaw 30 give x = sin 30 * cos 50, y = -sin 50 and z = cos 30 * cos 50; the roll of 10 does not
// appear.
INSTANTIATE_TEST_SUITE_P(
    Table, EulerAngles,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}}, EulerCase{{0, 90, 0}, {1, 0, 0}},
                      EulerCase{{0, -90, 0}, {-1, 0, 0}}, EulerCase{{0, 180, 0}, {0, 0, -1}},
                      EulerCase{{90, 0, 0}, {0, -1, 0}}, EulerCase{{-90, 0, 0}, {0, 1, 0}},
                      EulerCase{{0, 0, 45}, {0, 0, 1}},
                      EulerCase{{50, 30, 10},
                                {0.5f * 0.6427876f, -0.7660444f, 0.8660254f * 0.6427876f}}),
    PrintedCaseName());

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
    GameObject* parent = engine->scene.CreateObject("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale(glm::vec3(2));
    GameObject* child = engine->scene.CreateObject("child");
    child->transform()->SetLocalPosition({1, 2, 3});

    // With true the world placement stays, so the local values have to absorb the parent's offset,
    // turn and scale. A world scale of 1 under a parent of scale 2 means a local scale of 0.5.
    child->transform()->SetParent(parent->transform(), true);
    ExpectNear(child->transform()->position(), {1, 2, 3});
    ExpectNear(child->transform()->lossyScale(), {1, 1, 1});
    ExpectNear(child->transform()->forward(), {0, 0, 1});

    // Leaving the parent with the world placement kept makes the local position (1, 2, 3) again,
    // which the next step starts from.
    child->transform()->SetParent(nullptr, true);
    ExpectNear(child->transform()->position(), {1, 2, 3});
    // With false the local values stay and the child moves in the world, here to (16, 4, -2).
    child->transform()->SetParent(parent->transform(), false);
    // Local (1,2,3) under a parent turned 90 degrees about y and scaled 2: x' = z, z' = -x.
    ExpectNear(child->transform()->position(), glm::vec3(10, 0, 0) + 2.0f * glm::vec3(3, 2, -1));
    EXPECT_EQ(child->transform()->root(), parent->transform());
}

TEST_F(TransformTest, LookAtAndRotateTurnTheForward) {
    Transform* t = engine->scene.CreateObject("t")->transform();
    t->SetLocalPosition({1, 0, 1});
    t->LookAt({1, 0, -4});
    ExpectNear(t->forward(), {0, 0, -1});
    // glm takes w first, so this is the identity and clears the turn left by LookAt.
    t->SetRotation(glm::quat(1, 0, 0, 0));
    t->Rotate({0, 90, 0}, Space::World);
    ExpectNear(t->forward(), {1, 0, 0});
    // Turns about the object's own x axis, which points along world -z after the yaw. About the
    // world x axis the forward, now +x, would not have moved at all, so this tells the two spaces
    // apart.
    t->Rotate({90, 0, 0}, Space::Self);
    ExpectNear(t->forward(), {0, -1, 0});
    ExpectNear(t->right(), {0, 0, -1});
}

// Caches of placed things (the physics world's shapes) trust the version: every way of moving,
// turning, scaling or re-parenting a transform must give it a new one.
TEST_F(TransformTest, EveryChangeOfPlacementOrParentGivesANewVersion) {
    Transform* parent = engine->scene.CreateObject("Parent")->transform();
    Transform* t = engine->scene.CreateObject("Child")->transform();
    // The changes run in this order on the same transform, each starting from what the last one
    // left. The final entry writes the scale it already has: even that must give a new version. A
    // new way of moving a transform belongs in this list.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"SetLocalPosition",
         [&] {
             t->SetLocalPosition({1, 0, 0});
         }},
        {"SetLocalRotation",
         [&] {
             t->SetLocalRotation(MathUtil::EulerToQuat({0, 30, 0}));
         }},
        {"SetLocalScale",
         [&] {
             t->SetLocalScale({2, 2, 2});
         }},
        {"SetPosition",
         [&] {
             t->SetPosition({0, 1, 0});
         }},
        {"SetRotation",
         [&] {
             t->SetRotation(MathUtil::EulerToQuat({10, 0, 0}));
         }},
        {"SetEulerAngles",
         [&] {
             t->SetEulerAngles({0, 0, 20});
         }},
        {"SetLocalEulerAngles",
         [&] {
             t->SetLocalEulerAngles({0, 40, 0});
         }},
        {"SetForward",
         [&] {
             t->SetForward({1, 0, 1});
         }},
        {"LookAt",
         [&] {
             t->LookAt({5, 0, 0});
         }},
        {"Rotate",
         [&] {
             t->Rotate({0, 15, 0});
         }},
        {"RotateAround",
         [&] {
             t->RotateAround({0, 1, 0}, 15);
         }},
        {"SetParent", [&] { t->SetParent(parent, false); }},
        {"SetParentToTheRoot", [&] { t->SetParent(nullptr, true); }},
        {"TheSameValueAgain", [&] { t->SetLocalScale(t->localScale()); }},
    };
    for (const auto& [name, change] : changes) {
        // Read again before each change, so every entry must alter the version by itself and
        // cannot pass on an earlier change.
        const uint64_t before = t->placementVersion();
        change();
        EXPECT_NE(t->placementVersion(), before) << name;
    }
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivatesInTheHierarchy) {
    GameObject* parked = engine->scene.CreateObject("parked");
    parked->SetActive(false);
    GameObject* level = engine->scene.CreateObject("level");
    level->transform()->SetParent(parked->transform(), true);
    // The object's own flag is untouched by the move; only the state derived from its ancestors
    // changes.
    EXPECT_TRUE(level->activeSelf());
    EXPECT_FALSE(level->activeInHierarchy());
    EXPECT_EQ(engine->scene.FindByPath("parked/level"), level);
    // The new parent is a child of the object being moved, so accepting it would close the
    // hierarchy into a loop.
    EXPECT_THROW(parked->transform()->SetParent(level->transform()), std::logic_error);
}

class CameraTest : public EngineFixture {
protected:
    // Puts the camera 20 up and 14 back, pitched 50 degrees down, so that points near the origin
    // lie in front of it.
    Camera* MakeCamera(bool orthographic) {
        GameObject* object = engine->scene.CreateObject("Main Camera");
        object->tag = "MainCamera";
        object->transform()->SetLocalPosition({0, 20, -14});
        object->transform()->SetLocalEulerAngles({50, 0, 0});
        Camera* camera = object->AddComponent<Camera>();
        camera->orthographic = orthographic;
        camera->orthographicSize = 9;
        return camera;
    }
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    for (bool orthographic : {true, false}) {
        Camera* camera = MakeCamera(orthographic);
        for (const glm::vec3& world :
             {glm::vec3(0, 0, 0), glm::vec3(3, 0, 4), glm::vec3(-5, 1, -2)}) {
            // The z of the result is the depth along the view. ScreenToWorldPoint needs it, since
            // x and y alone name a whole ray.
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f);
            const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
            // The ray's origin may differ between the two projections, so only the direction from
            // that origin to the point is checked.
            const glm::vec3 along = world - ray.origin;
            ExpectNear(glm::normalize(along), ray.direction, 1e-3f);
        }
        engine->scene.Destroy(camera->gameObject());
        Frames(1);
    }
}

TEST_F(CameraTest, TheOrthographicViewMapsItsSizeToTheScreenHeight) {
    Camera* camera = MakeCamera(true);
    EXPECT_EQ(Camera::main(), camera);
    // A point 10 units straight ahead lands in the middle of the screen, (270, 480), with its
    // distance as z. The point 9 units higher reaches y = 960, the top edge, which shows that
    // orthographicSize is half the height of the view.
    const glm::vec3 centre =
        camera->transform()->position() + camera->transform()->forward() * 10.0f;
    const glm::vec3 top = centre + camera->transform()->up() * 9.0f;
    ExpectNear(camera->WorldToScreenPoint(centre), {270, 480, 10}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint(top), {270, 960, 10}, 1e-2f);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(RandomSource, RangesKeepTheirBoundsAndRepeatForASeed) {
    // Both sources must be asked in the same order with the same ranges, as the comparison is draw
    // by draw.
    RandomSource a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = a.Range(0, 3);
        EXPECT_EQ(n, b.Range(0, 3));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3) << "the upper end of an integer range is excluded";
        sawLow |= n == 0;
        sawHigh |= n == 2;
        const float f = a.Range(1.0f, 2.0f);
        EXPECT_EQ(f, b.Range(1.0f, 2.0f));
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // Both ends of 0 to 2 must turn up among the 2000 draws; otherwise a source stuck on one value
    // would pass the bounds checks.
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its lower bound, even for integers, where the upper end is otherwise
    // excluded.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(3.0f, 3.0f), 3.0f);
}

TEST(LogSwitch, SilencesEverySinkWhileOff) {
    auto capture = std::make_shared<MemoryLogSink>();
    Log::AddSink(capture);
    Log::SetEnabled(false);
    Log::Write("hidden");
    // The switch is shared by the whole program, so it has to be on again before the test ends.
    // The hidden line must be dropped, not delivered late.
    Log::SetEnabled(true);
    Log::Write("DoOnceLevel01Chair");
    Log::RemoveSink(capture);
    EXPECT_EQ(capture->lines, std::vector<std::string>{"DoOnceLevel01Chair"});
}

}  // namespace
