// The small pieces between the shop and the screen: the UI camera's conversions and drops, the
// world labels, the gentle bobs and the swinging pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "economy/LPoolManager.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DeviceInfo.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiFixture.h"
#include "support/CaseName.h"
#include "ui/AndroidTaptic.h"
#include "ui/MsgTips.h"
#include "ui/SlowPos.h"
#include "ui/SlowScale.h"
#include "ui/TurnTable.h"
#include "ui/UICameraController.h"
#include "ui/VibratorManager.h"

namespace {

// Runs the small interface components in a test engine, frame by frame, and checks the positions,
// scales, angles and log lines they leave behind. Tables of cases cover the plain formulas, while
// fixtures build little scenes for the parts that need a camera, a canvas or a pool. Several tests
// set a component's fields and then switch its object off and on, so that it starts with those
// values. Some state is static and outlives a test, such as the turntable's grade and the
// vibration switch, so tests set or reset what they use.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- MsgTips -----------------------------------------------------------------------------------

struct ScaleCase {
    float distance;
    float scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.distance << " units away"; }

class MsgTipsScale : public EngineFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(MsgTipsScale, FullUpToTwoUnitsThenInverseSquareAndNothingBeyondMaxDis) {
    // Calculate is given just a distance, so a MsgTips with its default fields, attached to no
    // object, is enough.
    MsgTips tips;
    EXPECT_NEAR(tips.Calculate(GetParam().distance), GetParam().scale, 1e-4f);
}

// Past 2 units the scale is 0.05 × (2 / distance)²: 2.5 gives 0.05 × 0.64 = 0.032 and 3 gives
// 0.0222. The limit itself still counts, so 3 has a scale and 3.01 has none.
INSTANTIATE_TEST_SUITE_P(Table, MsgTipsScale,
                         ::testing::Values(ScaleCase{0, 0.05f}, ScaleCase{1, 0.05f},
                                           ScaleCase{2, 0.05f}, ScaleCase{2.5f, 0.032f},
                                           ScaleCase{3, 0.02222f}, ScaleCase{3.01f, 0},
                                           ScaleCase{100, 0}),
                         PrintedCaseName());

class MsgTipsLabel : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Label starts inactive, so finding it active later proves that the tip switched it on.
        // Anchor lies 1 above Arrow, which puts it at (2, 1, 3) in the world.
        root = Instantiate(AddTemplate("Tipped", R"({"name": "Tipped", "children": [
            {"name": "Cam", "tag": "MainCamera", "position": [0, 20, -14], "rotation": [50, 0, 0],
             "components": [{"type": "Camera"}]},
            {"name": "Arrow", "position": [2, 0, 3], "components": [{"type": "MsgTips", "UI": "Label", "uiPos": "Arrow/Anchor"}],
             "children": [{"name": "Anchor", "position": [0, 1, 0]}]},
            {"name": "Label", "active": false, "scale": [0.01, 0.01, 0.01]},
            {"name": "Driver", "position": [2, 0, 5.5]}]})"));
        tips = root->transform()->Find("Arrow")->gameObject()->GetComponent<MsgTips>();
        label = root->transform()->Find("Label");
    }
    GameObject* root = nullptr;
    MsgTips* tips = nullptr;
    Transform* label = nullptr;
};

TEST_F(MsgTipsLabel, ShowsTheLabelOnItsAnchorFacingLikeTheCameraAndKeepsItsScaleWithoutATarget) {
    EXPECT_TRUE(label->gameObject()->activeSelf()) << "shown when the tip becomes active";
    RunFor(1);
    ExpectNear(label->position(), {2, 1, 3});
    // The label takes the camera's own direction and is not turned towards the camera's position,
    // so it lies parallel to the view plane.
    ExpectNear(label->forward(), Camera::main()->transform()->forward());
    ExpectNear(label->localScale(), glm::vec3(0.01f), 1e-6f);

    // The distance runs from Arrow itself, z 3 to 5.5. Measured from the anchor, 1 higher, it
    // would be 2.69 and the scale 0.0276, outside the tolerance below.
    tips->SetTarget(root->transform()->Find("Driver"));  // 2.5 units away
    RunFor(3);
    ExpectNear(label->localScale(), glm::vec3(0.032f), 1e-4f);
}

// --- SlowPos and SlowScale ---------------------------------------------------------------------

struct BobCase {
    const char* name;
    // The values that `read` returns at the two ends of the bob: 0 and 1 for the height, 1 and 2
    // for the scale.
    float rest, top;
    std::function<void(GameObject&)> add;  // adds the bob with time 1, rest 0 and top 1
    std::function<float(const Transform&)> read;
};

void PrintTo(const BobCase& c, std::ostream* out) { *out << c.name; }

class Bobs : public EngineFixture, public ::testing::WithParamInterface<BobCase> {};

// The frames (of 0.05 s) at which the value reaches the top and the rest in turn.
std::vector<int> LegEnds(const std::vector<float>& values, float rest, float top) {
    std::vector<int> ends;
    // Looks for one end at a time, so a value resting at an end for several frames is noted once.
    // With rest 0 and top 1, the values 0, 0.5, 1, 1, 0.5, 0 give the frames 2 and 5.
    bool wantTop = true;
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        if (std::abs(values[i] - (wantTop ? top : rest)) < 1e-4f) {
            ends.push_back(i);
            wantTop = !wantTop;
        }
    return ends;
}

TEST_P(Bobs, GoesOutInTimeAndBackIn0Point1LessThenRepeatsAndRestartsFromRestWhenReactivated) {
    GameObject* object = engine->scene.CreateObject("Bobbing");
    GetParam().add(*object);
    std::vector<float> values;
    // 120 frames of 0.05 s are 6 s, a little over three rounds of 1 s out and 0.9 s back, so more
    // than the four ends needed are seen.
    for (int i = 0; i < 120; ++i) {
        Frames(1, 0.05);
        values.push_back(GetParam().read(*object->transform()));
    }
    const std::vector<int> ends = LegEnds(values, GetParam().rest, GetParam().top);
    ASSERT_GE(ends.size(), 4u);
    // Only an upper bound, since the frame in which the first leg begins to move is left open; the
    // later legs are measured from end to end and must match exactly, 0.9 / 0.05 = 18 frames.
    EXPECT_LE(ends[0], 20);
    EXPECT_EQ(ends[1] - ends[0], 18) << "0.9 s back";
    EXPECT_EQ(ends[2] - ends[1], 20) << "1 s out";
    EXPECT_EQ(ends[3] - ends[2], 18);

    // Stops the bob in the middle of a leg: 6.5 s is three rounds of 1.9 s plus 0.8 s, well on the
    // way out.
    RunFor(0.5, 0.05);
    object->SetActive(false);
    RunFor(0.3, 0.05);
    object->SetActive(true);
    const float rest = GetParam().rest;
    // Read before any frame runs, so switching the object on must itself put the value back to
    // rest.
    EXPECT_NEAR(GetParam().read(*object->transform()), rest, 1e-6f);
    Frames(1, 0.05);
    // One frame of the new leg moves the value only a little; a leftover leg would carry it on
    // from near the top.
    EXPECT_NEAR(GetParam().read(*object->transform()), rest, 0.2f) << "the old leg no longer pulls";
}

// Each `add` sets the fields after AddComponent, on an object that is already active, so it
// switches the object off and on to make the bob begin again with them. SlowScale is given no rest
// value: its rest is the object's own scale of 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Bobs,
    ::testing::Values(BobCase{"SlowPos", 0, 1,
                              [](GameObject& o) {
                                  auto* bob = o.AddComponent<SlowPos>();
                                  bob->startPosY = 0;
                                  bob->endPosY = 1;
                                  bob->time = 1;
                                  o.SetActive(false);
                                  o.SetActive(true);
                              },
                              [](const Transform& t) { return t.localPosition().y; }},
                      BobCase{"SlowScale", 1, 2,
                              [](GameObject& o) {
                                  auto* swell = o.AddComponent<SlowScale>();
                                  swell->endScale = glm::vec3(2.0f);
                                  swell->time = 1;
                                  o.SetActive(false);
                                  o.SetActive(true);
                              },
                              [](const Transform& t) { return t.localScale().y; }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- TurnTable ---------------------------------------------------------------------------------

struct GradeCase {
    float yaw;
    int grade;  // 7: left as it was
};

void PrintTo(const GradeCase& c, std::ostream* out) { *out << "yaw " << c.yaw; }

class TurnTableGrades : public EngineFixture, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(TurnTableGrades, ReadsThreeFourOrFiveByThePointersYaw) {
    GameObject* table = engine->scene.CreateObject("Table");
    Transform* pointer = engine->scene.CreateObject("Pointer", table->transform())->transform();
    pointer->SetLocalEulerAngles({0, GetParam().yaw, 0});
    auto* turn = table->AddComponent<TurnTable>();
    turn->pointer = pointer;
    // The grade is static and keeps its value between cases. 7 is no grade the pointer can give,
    // so finding it afterwards shows that nothing was written.
    TurnTable::num = 7;
    turn->ChangeNumGrade();
    EXPECT_EQ(TurnTable::Num(), GetParam().grade);
}

// The grade is highest around 180 and falls to either side: 150 and 210 give 4, 120 and 240 give
// 3. 100 and 250 lie outside the pointer's swing and change nothing.
INSTANTIATE_TEST_SUITE_P(Table, TurnTableGrades,
                         ::testing::Values(GradeCase{120, 3}, GradeCase{150, 4}, GradeCase{180, 5},
                                           GradeCase{210, 4}, GradeCase{240, 3}, GradeCase{100, 7},
                                           GradeCase{125, 4}, GradeCase{156, 5}, GradeCase{197, 5},
                                           GradeCase{228, 4}, GradeCase{247, 3}, GradeCase{250, 7}),
                         PrintedCaseName());

class TurnTableSwing : public EngineFixture {};

TEST_F(TurnTableSwing, StaysBetween115And247OvershootingByAtMostOneFrame) {
    GameObject* table = engine->scene.CreateObject("Table");
    Transform* pointer = engine->scene.CreateObject("Pointer", table->transform())->transform();
    pointer->SetLocalEulerAngles({0, 180, 0});
    auto* turn = table->AddComponent<TurnTable>();
    turn->pointer = pointer;
    turn->speed = 2;
    table->SetActive(false);
    table->SetActive(true);
    constexpr float dt = 1.0f / 60.0f;
    // The most the pointer turns in one frame: 60 × speed 2 × 1/60 s = 2 degrees.
    const float step = 60 * 2 * dt;
    float lowest = 360, highest = 0;
    // 600 frames turn the pointer about 1200 degrees, and a full swing there and back is 2 × 132 =
    // 264, so both ends are reached several times.
    for (int i = 0; i < 600; ++i) {
        Frames(1, dt);
        // Brings a negative angle into 0 to 360 before comparing: -170 reads as 190.
        const float yaw = std::fmod(pointer->localEulerAngles().y + 360.0f, 360.0f);
        lowest = std::min(lowest, yaw);
        highest = std::max(highest, yaw);
    }
    // Each end has two bounds: the pointer must reach 115, yet go no lower than 113, and likewise
    // must reach 247 but not pass 249.
    EXPECT_GE(lowest, 115 - step - 1e-3f);
    EXPECT_LE(lowest, 115.0f);
    EXPECT_LE(highest, 247 + step + 1e-3f);
    EXPECT_GE(highest, 247.0f);
}

// --- UICameraController ------------------------------------------------------------------------

class UICamera : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // These three keep static state, so each test starts without what an earlier one left in
        // them.
        AndroidBridge::Reset();
        DeviceInfo::Reset();
        AndroidTaptic::Forget();
        Scene& scene = engine->scene;
        GameObject* mainCamera = scene.CreateObject("Main Camera");
        mainCamera->tag = "MainCamera";
        mainCamera->transform()->SetPosition({0, 20, -14});
        mainCamera->transform()->SetLocalEulerAngles({50, 0, 0});
        mainCamera->AddComponent<Camera>()->orthographicSize = 9;
        GameObject* uiObject = scene.CreateObject("UICamera");
        uiObject->AddComponent<Camera>();
        controller = uiObject->AddComponent<UICameraController>();
        canvas = MakeCanvas("Canvas", 0, Canvas::RenderMode::ScreenSpaceCamera);
        canvas->worldCamera = uiObject->GetComponent<Camera>();
        // The camera is assigned after the canvas was made; Refresh lets the canvas take it up at
        // once, as the first test converts points without running a frame.
        canvas->Refresh();
    }
    void TearDown() override {
        // The switch is static too, and Drops turns it on; left on, it would reach the tests that
        // follow.
        VibratorManager::SetVibratorEnable(false);
        UiFixture::TearDown();
    }
    // Counts the log lines that begin with "vibrate"; rfind with position 0 matches only at the
    // start of a line.
    int Pulses() const {
        return static_cast<int>(
            std::count_if(log->lines.begin(), log->lines.end(),
                          [](const std::string& l) { return l.rfind("vibrate", 0) == 0; }));
    }
    UICameraController* controller = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UICamera, TheCanvasCameraSeesScreenPixelsAndTheConversionsMeetTheMainCamera) {
    ASSERT_EQ(controller->UICamera.get(), canvas->worldCamera.get()) << "taken from its own object";
    const Camera& ui = *controller->UICamera;
    // The UI camera maps the canvas plane one to one to pixels and stands 100 units in front of
    // it, hence the depth of 100.
    ExpectNear(ui.WorldToScreenPoint({100, 700, 0}), {100, 700, 100});

    const glm::vec3 world{2, 0, 3};
    const glm::vec3 seen = Camera::main()->WorldToScreenPoint(world);
    const glm::vec3 onUi = controller->CanvasInUICameraToWorldPointInMainCameraWithOutZ(world);
    EXPECT_NEAR(onUi.x, seen.x, 1e-2f);
    EXPECT_NEAR(onUi.y, seen.y, 1e-2f);

    // Back from the UI's plane: on the main camera's ray through `world`, 1 unit in front.
    const glm::vec3 back =
        controller->CanvasInUICameraToWorldPointInMainCamera({seen.x, seen.y, 0});
    const glm::vec3 backOnScreen = Camera::main()->WorldToScreenPoint(back);
    EXPECT_NEAR(backOnScreen.x, seen.x, 1e-2f);
    EXPECT_NEAR(backOnScreen.y, seen.y, 1e-2f);
    // The depth is checked apart from x and y, as every point on the same ray lands on the same
    // pixel.
    EXPECT_NEAR(backOnScreen.z, 1.0f, 1e-3f);
}

struct DropCase {
    glm::vec2 offset;
};

void PrintTo(const DropCase& c, std::ostream* out) {
    *out << "offset " << c.offset.x << " " << c.offset.y;
}

class Drops : public UICamera, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, FlyAlongTheCurveToTheTargetThenGoBackToThePoolAndVibrate) {
    // Drop is added before Pools, whose entry names it as the template for its single object.
    AddTemplate("Drop", R"({"name": "Drop"})");
    Instantiate(
        AddTemplate("Pools", R"({"name": "Pools", "components": [{"type": "LPoolManager", "pools": [
        {"size": 1, "poolType": "Obj", "template": "Drop", "repeat": true}]}]})"));
    // Has to be on before the drop lands, or the pulse counted at the end would not be logged.
    VibratorManager::SetVibratorEnable(true);
    RectTransform* icon = AddElement(canvas->transform(), "Icon", Layout{});
    const glm::vec3 start =
        controller->CanvasInUICameraToWorldPointInMainCamera(icon->transform()->position());
    const glm::vec3 startOnScreen = Camera::main()->WorldToScreenPoint(start);
    const glm::vec3 iconOnScreen =
        controller->UICamera->WorldToScreenPoint(icon->transform()->position());
    EXPECT_NEAR(startOnScreen.x, iconOnScreen.x, 1e-2f)
        << "the drop starts where the icon is drawn";
    EXPECT_NEAR(startOnScreen.y, iconOnScreen.y, 1e-2f);
    const glm::vec3 target{1, 0, 2};
    const glm::vec2 offset = GetParam().offset;

    controller->DropDownFromUI("Drop", icon->transform(), target, offset, 1.0f);
    // The pool has one object, so the back of its queue is the one just sent out.
    GameObject* dropped = LPoolManager::PoolOf("Drop").queue.back().get();
    ASSERT_TRUE(dropped->activeSelf());
    ExpectNear(dropped->transform()->position(), start, 1e-2f);
    const float span = glm::distance(target, start);
    // Also keeps the division for `share` below away from zero.
    ASSERT_GT(start.y - target.y, 1.0f) << "the drop comes down from in front of the camera";
    float widest = 0;
    for (int i = 0; i < 59; ++i) {
        Frames(1);
        const glm::vec3 at = dropped->transform()->position();
        // The control point is offset only across the ground, so the height falls evenly and
        // gives the share of the way; the chord's point at that share is beside the object.
        const float share = (start.y - at.y) / (start.y - target.y);
        EXPECT_GE(share, -1e-4f);
        EXPECT_LE(share, 1 + 1e-4f);
        const glm::vec3 along = start + share * (target - start);
        EXPECT_NEAR(at.y, along.y, 1e-5f * span);
        // At share t a curve with one control point strays from the chord by 2t(1 - t) times the
        // offset, most at t = 0.5: the offset (2, 1), of length 2.236, allows 1.118.
        widest = std::max(widest, glm::distance(at, along));
    }
    // The curve strays from the chord by at most half its control point's offset.
    EXPECT_LE(widest, 0.5f * glm::length(offset) + 1e-4f * span);
    if (offset == glm::vec2(0.0f)) {
        EXPECT_LT(widest, 1e-4f * span) << "the control point lies halfway";
    }
    // After 59 frames the drop is still in the air, so a pulse here would have come before
    // arrival; the 3 frames that follow carry it past the end.
    EXPECT_EQ(Pulses(), 0);
    Frames(3);
    ExpectNear(dropped->transform()->position(), target, 1e-3f);
    EXPECT_FALSE(dropped->activeSelf()) << "back to its pool";
    EXPECT_EQ(Pulses(), 1);
}

// No offset gives a straight flight, where every point must lie on the chord; (2, 1) gives a bent
// one.
INSTANTIATE_TEST_SUITE_P(Table, Drops, ::testing::Values(DropCase{{0, 0}}, DropCase{{2, 1}}),
                         PrintedCaseName());

}  // namespace
