/*
 * Checks which virtual camera drives the main camera and how the main camera travels when that
 * choice changes. The rig sets up a main camera with a blender; tests add virtual cameras, change
 * priorities or enabled states, step the engine by fixed frames and compare the main camera's pose
 * and lens with values worked out by hand. A change takes effect only when a frame runs, and with
 * a blend time set, that first frame still shows the starting pose. Hence the frame counts written
 * as 1 + n: one frame to see the change, then n frames of blending.
 */
#include "platform/render/VirtualCamera.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlender.h"
#include "support/EngineFixture.h"

namespace {

// 1/64 s frames add up exactly, so blend fractions land on the frame they name.
constexpr double kDt = 1.0 / 64.0;

// The main camera with its blender, and virtual cameras placed along +x.
class VirtualCameraRig : public EngineFixture {
protected:
    void SetUp() override {
        // Must come first: it prepares the engine whose scene is used below.
        EngineFixture::SetUp();
        ComponentRegistry::Instance().Add<VirtualCamera>();
        ComponentRegistry::Instance().Add<CameraBlender>();
        GameObject* object = engine->scene.CreateObject("Main Camera");
        object->tag = "MainCamera";
        camera = object->AddComponent<Camera>();
        blender = object->AddComponent<CameraBlender>();
        // Cuts by default, so one frame is enough to settle on a camera; tests about blending set
        // a time afterwards.
        blender->defaultBlendTime = 0;
    }

    VirtualCamera* AddCamera(int priority, glm::vec3 position, float yaw = 0,
                             float orthographicSize = 5, float nearClip = 0.3f) {
        // The name takes the number of cameras added so far, which is also the index the new
        // camera gets in `cameras`. The cases' `live` and `later` rely on that order.
        GameObject* object = engine->scene.CreateObject("CM vcam" + std::to_string(cameras.size()));
        object->transform()->SetPosition(position);
        object->transform()->SetEulerAngles({0, yaw, 0});
        VirtualCamera* added = object->AddComponent<VirtualCamera>();
        added->priority = priority;
        added->lens.orthographicSize = orthographicSize;
        added->lens.nearClipPlane = nearClip;
        cameras.push_back(added);
        return added;
    }

    glm::vec3 CameraPosition() const { return camera->transform()->position(); }

    Camera* camera = nullptr;
    CameraBlender* blender = nullptr;
    std::vector<VirtualCamera*> cameras;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The two flags switch off different things: {3, false} disables the component, {3, true, false}
// deactivates its whole object.
struct CameraSetup {
    int priority;
    bool enabled = true;
    bool active = true;
};

// One way of choosing the live camera. A null `later` means that the initial setup alone decides;
// otherwise the change is made after a first frame has already picked a camera.
struct LiveCase {
    const char* name;
    std::vector<CameraSetup> cameras;
    std::function<void(std::vector<VirtualCamera*>&)> later;  // after the first frame
    int live;                                                 // index, or -1 for none
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in messages instead
// of its bytes.
void PrintTo(const LiveCase& c, std::ostream* out) { *out << c.name; }

class VirtualCameraLive : public VirtualCameraRig,
                          public ::testing::WithParamInterface<LiveCase> {};

TEST_P(VirtualCameraLive, MainCameraSitsOnTheLiveOne) {
    const glm::vec3 start{-50, 7, -50};
    camera->transform()->SetPosition(start);
    for (const CameraSetup& setup : GetParam().cameras) {
        // The size is read before AddCamera appends, so the cameras stand at x = 10, 20 and so on.
        // No two share a place, so the main camera's position tells which one it follows.
        VirtualCamera* added =
            AddCamera(setup.priority, {10.0f * static_cast<float>(cameras.size() + 1), 0, 0});
        added->SetEnabled(setup.enabled);
        added->gameObject()->SetActive(setup.active);
    }
    Frames(1, kDt);
    glm::vec3 before = CameraPosition();
    if (GetParam().later) {
        // Puts the main camera away from every virtual one before the change. If none is live
        // afterwards it must stay here, and if one is live the blender must have moved it back.
        before = glm::vec3(-20, 3, -20);
        camera->transform()->SetPosition(before);
        GetParam().later(cameras);
        Frames(1, kDt);
    }
    const int live = GetParam().live;
    if (live < 0) {
        EXPECT_EQ(blender->ActiveVirtualCamera(), nullptr);
        ExpectNear(CameraPosition(), before, "no live camera: left where it was put");
        return;
    }
    EXPECT_EQ(blender->ActiveVirtualCamera(), cameras[live]);
    ExpectNear(CameraPosition(), cameras[live]->transform()->position(), "on the live camera");
}

// The prefix is left empty and the last lambda names each instance after its case; GoogleTest
// needs those names unique and made of letters, digits and underscores. In the first case the
// priorities 1, 3, 2 make index 1 live.
INSTANTIATE_TEST_SUITE_P(
    , VirtualCameraLive,
    ::testing::Values(LiveCase{"HighestPriorityWins", {{1}, {3}, {2}}, nullptr, 1},
                      LiveCase{"DisabledIsSkipped", {{1}, {3, false}}, nullptr, 0},
                      LiveCase{"InactiveObjectIsSkipped", {{1}, {3, true, false}}, nullptr, 0},
                      LiveCase{"NoneEnabled", {{3, false}, {2, true, false}}, nullptr, -1},
                      LiveCase{"TieGoesToTheLastEnabled", {{2}, {2}}, nullptr, 1},
                      LiveCase{"TieGoesToTheOneEnabledAgain",
                               {{2}, {2}},
                               [](std::vector<VirtualCamera*>& c) {
                                   // Both cameras have priority 2 and index 1 was enabled last.
                                   // Switching index 0 off and on makes it the latest one enabled,
                                   // so the tie turns to it.
                                   c[0]->SetEnabled(false);
                                   c[0]->SetEnabled(true);
                               },
                               0},
                      LiveCase{"TieGoesToTheLastPrioritised",
                               {{1}, {2}},
                               [](std::vector<VirtualCamera*>& c) { c[0]->priority = 2; },
                               0},
                      LiveCase{"PriorityLoweredBelowAnother",
                               {{5}, {2}},
                               [](std::vector<VirtualCamera*>& c) { c[0]->priority = 1; },
                               1},
                      LiveCase{"LiveOneDisabledFallsBack",
                               {{5}, {2}},
                               [](std::vector<VirtualCamera*>& c) { c[0]->SetEnabled(false); },
                               1},
                      LiveCase{"LastOneDisabledLeavesNone",
                               {{5}},
                               [](std::vector<VirtualCamera*>& c) { c[0]->SetEnabled(false); },
                               -1}),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.name); });

// Live camera A at the origin; B at x = 10, turned 90° about y, with another lens. One frame
// settles on A, then B takes over with a blend of one second.
class VirtualCameraBlend : public VirtualCameraRig {
protected:
    // Leaves B with the highest priority but runs no frame after that, so callers can still change
    // the clock or other settings before the blender notices. The caller's first frame starts the
    // blend.
    void StartBlendToB(float blendTime = 1) {
        a = AddCamera(2, {0, 0, 0}, 0, 5, 0.3f);
        b = AddCamera(1, {10, 0, 0}, 90, 9, -3);
        Frames(1, kDt);
        ASSERT_EQ(blender->ActiveVirtualCamera(), a);
        // Set only after A has settled; a blend time set earlier could apply to the arrival at A
        // too.
        blender->defaultBlendTime = blendTime;
        b->priority = 3;
    }
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
};

TEST_F(VirtualCameraBlend, FollowsTheEaseInOutCurveOverTheBlendTime) {
    StartBlendToB();
    Frames(1, kDt);
    EXPECT_EQ(blender->ActiveVirtualCamera(), b);
    ExpectNear(CameraPosition(), {0, 0, 0}, "the frame the change is seen");
    EXPECT_TRUE(blender->IsBlending());

    // Frames after that frame, and the smoothstep weight 3t² − 2t³ at t = frames / 64.
    struct Point {
        int frames;
        float weight;
    };
    // At 16 frames t = 0.25, so the weight is 3 · 0.0625 − 2 · 0.015625 = 0.15625.
    const Point points[] = {{16, 0.15625f}, {32, 0.5f}, {48, 0.84375f}, {64, 1.0f}};
    int done = 0;
    for (const Point& point : points) {
        // Frame counts are totals since the change was seen, so only the difference from the last
        // point is run, 16 frames each time.
        Frames(point.frames - done, kDt);
        done = point.frames;
        const std::string at = "after " + std::to_string(point.frames) + " frames";
        const float w = point.weight;
        ExpectNear(CameraPosition(), {10 * w, 0, 0}, at);
        // The turn follows the same weight as the position: at 0.5 the yaw is 45° and forward is
        // about (0.707, 0, 0.707).
        const float yaw = glm::radians(90 * w);
        ExpectNear(camera->transform()->forward(), {std::sin(yaw), 0, std::cos(yaw)}, at);
        // Size runs from 5 to 9 and the near plane from 0.3 to -3, so half way they are 7 and
        // -1.35.
        EXPECT_NEAR(camera->orthographicSize, 5 + 4 * w, 1e-4f) << at;
        EXPECT_NEAR(camera->nearClipPlane, 0.3f - 3.3f * w, 1e-4f) << at;
    }
    EXPECT_FALSE(blender->IsBlending());

    // Moving the live camera is not a change of camera, so the main one must land on it in the
    // next frame without a new blend.
    b->transform()->SetPosition({12, 1, 0});
    Frames(1, kDt);
    ExpectNear(CameraPosition(), {12, 1, 0}, "after the blend it follows exactly");
}

struct ClockCase {
    const char* name;
    float timeScale;
    bool ignoreTimeScale;
    float weightAfterOneRealSecond;
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class VirtualCameraBlendClock : public VirtualCameraBlend,
                                public ::testing::WithParamInterface<ClockCase> {};

TEST_P(VirtualCameraBlendClock, BlendsOnTheChosenClock) {
    StartBlendToB();
    blender->ignoreTimeScale = GetParam().ignoreTimeScale;
    // Set before the blender sees the change, so the whole blend runs at this speed.
    Time::SetTimeScale(GetParam().timeScale);
    // 64 frames make one real second. At half speed the game clock has advanced 0.5 s, where the
    // curve gives 3 · 0.25 − 2 · 0.125 = 0.5; the unscaled clock has finished the blend.
    Frames(1 + 64, kDt);
    ExpectNear(CameraPosition(), {10 * GetParam().weightAfterOneRealSecond, 0, 0}, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(, VirtualCameraBlendClock,
                         ::testing::Values(ClockCase{"GameTimeAtFullSpeed", 1, false, 1.0f},
                                           ClockCase{"GameTimeAtHalfSpeed", 0.5f, false, 0.5f},
                                           ClockCase{"UnscaledTimeAtHalfSpeed", 0.5f, true, 1.0f}),
                         [](const ::testing::TestParamInfo<ClockCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VirtualCameraBlend, TracksATargetThatMovesDuringTheBlend) {
    StartBlendToB();
    Frames(1, kDt);
    for (int frame = 1; frame <= 64; ++frame) {
        // The target moves before each frame. At frame 32 it is at z = 8 and the weight is 0.5, so
        // z must be 4; a blend towards the place B had at the start would stay at z = 0.
        b->transform()->SetPosition({10, 0, 0.25f * static_cast<float>(frame)});
        Frames(1, kDt);
        if (frame == 32)
            ExpectNear(CameraPosition(), {5, 0, 4}, "half way to where the target is now");
    }
    ExpectNear(CameraPosition(), {10, 0, 16}, "lands on the target's current place");
}

TEST_F(VirtualCameraBlend, ANewLiveCameraMidBlendStartsFromTheBlendedPose) {
    StartBlendToB();
    Frames(1 + 32, kDt);
    const glm::vec3 midway = CameraPosition();
    // Priority 4 beats B's 3 while the blend to B is half done, with the main camera at (5, 0, 0).
    VirtualCamera* c = AddCamera(4, {0, 20, 0});
    Frames(1, kDt);
    EXPECT_EQ(blender->ActiveVirtualCamera(), c);
    ExpectNear(CameraPosition(), midway, "no jump when the target changes");
    // A fresh one-second blend runs from that midway pose, so 32 frames give weight 0.5 and the
    // point (2.5, 10, 0).
    Frames(32, kDt);
    ExpectNear(CameraPosition(), glm::mix(midway, glm::vec3(0, 20, 0), 0.5f),
               "half way from there");
}

TEST_F(VirtualCameraRig, WithNoEnabledCameraOtherCodeMovesTheCameraAndTheNextOneBlendsFromThere) {
    VirtualCamera* shop = AddCamera(1, {0, 10, -10});
    Frames(1, kDt);
    ExpectNear(CameraPosition(), {0, 10, -10}, "follows the live camera");

    shop->SetEnabled(false);
    camera->transform()->SetPosition({4, 10, -10});
    camera->orthographicSize = 7;
    // Ten frames show that the blender keeps its hands off both pose and lens while no virtual
    // camera is enabled, rather than writing back the last one it followed.
    Frames(10, kDt);
    ExpectNear(CameraPosition(), {4, 10, -10}, "left where other code put it");
    EXPECT_EQ(camera->orthographicSize, 7);

    blender->defaultBlendTime = 1;
    shop->lens.orthographicSize = 5;
    shop->SetEnabled(true);
    // The blend starts from the pose and lens found on the main camera, not from those last
    // blended: x goes from 4 to 0 and is 2 half way, the size goes from 7 to 5 and is 6.
    Frames(1 + 32, kDt);
    ExpectNear(CameraPosition(), {2, 10, -10}, "half way back from the moved pose");
    EXPECT_NEAR(camera->orthographicSize, 6, 1e-4f);
}

TEST_F(VirtualCameraRig, ZeroBlendTimeCutsAtOnce) {
    AddCamera(2, {0, 0, 0});
    VirtualCamera* second = AddCamera(1, {10, 0, 0});
    Frames(1, kDt);
    second->priority = 3;
    // With a blend time of 0 there is no frame at the starting pose: the one that sees the change
    // already lands on the new camera.
    Frames(1, kDt);
    ExpectNear(CameraPosition(), {10, 0, 0}, "cut in the frame the change is seen");
    EXPECT_FALSE(blender->IsBlending());
}

}  // namespace
