// The hints that show the player what to do: the finger, the tap-to-start hand, the arrows over
// the next thing to pay, and the guide beside the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "levels/DataManager.h"
#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiFixture.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"
#include "ui/ArrowMark.h"
#include "ui/FingerTips.h"
#include "ui/Guide.h"

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

std::string Vec(const glm::vec3& v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// --- FingerTips --------------------------------------------------------------------------------

const glm::vec3 kPoints[9] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0},  {3, -2, 1}, {4, 0, 2},
                              {5, 2, 3}, {6, 0, 4}, {7, -2, 3}, {8, 0, 2}};

// Builds a hint whose nine children stand at kPoints in order. The first is the finger itself,
// carrying the component, and P1 to P8 only mark places, so kPoints[0] is also where the finger
// starts.
class FingerTipsTest : public UiPointerFixture {
protected:
    void SetUp() override {
        UiPointerFixture::SetUp();
        std::string children;
        for (int i = 0; i < 9; ++i) {
            children += std::string(i ? ", " : "") + R"({"name": ")" +
                        (i ? "P" + std::to_string(i) : "Finger") + R"(", "position": )" +
                        Vec(kPoints[i]) +
                        (i ? "}" : R"(, "components": [{"type": "FingerTips"}]})");
        }
        hint =
            Instantiate(AddTemplate("Hint", R"({"name": "Hint", "children": [)" + children + "]}"));
        finger = hint->transform()->Find("Finger");
    }
    GameObject* hint = nullptr;
    Transform* finger = nullptr;
};

// The curves are p0-p1-p2, p2-p3-p4, p4-p5-p6 and p6-p7-p8, with the odd points as controls. 480
// frames of 0.01 s make 4.8 s, one and a half loops of 3.2 s. Halfway along the second curve a
// quadratic has y = 0.25 * 0 + 0.5 * -2 + 0.25 * 0 = -1, while the straight chord stays at 0, so
// the limit of -0.5 tells them apart.
TEST_F(FingerTipsTest, TracesFourCurvesThroughEveryOtherPointIn3Point2SecondsAndStartsOver) {
    constexpr double dt = 0.01;  // 0.8 s is 80 frames
    std::vector<glm::vec3> track;
    for (int i = 0; i < 480; ++i) {
        Frames(1, dt);
        track.push_back(finger->localPosition());
    }
    // Later checks count from the frame that meets p2, not from frame 0, so a short delay at the
    // start does not shift them. 0.8 s is 80 frames, and the search looks through 82.
    int atP2 = -1;
    for (int i = 0; i < 82 && atP2 < 0; ++i)
        if (glm::distance(track[i], kPoints[2]) < 1e-3f) atP2 = i;
    ASSERT_GE(atP2, 0) << "the first curve ends at p2 within 0.8 s";
    ExpectNear(track[atP2 + 80], kPoints[4]);
    ExpectNear(track[atP2 + 160], kPoints[6]);
    // The frame a loop ends may already show the next loop's start, so p8 is met on the way in.
    float nearP8 = 1e9f;
    // p8 is due at atP2 + 240, three curves of 80 frames after p2; the window stops one frame
    // short of it.
    for (int i = atP2 + 230; i < atP2 + 240; ++i)
        nearP8 = std::min(nearP8, glm::distance(track[i], kPoints[8]));
    EXPECT_LT(nearP8, 0.05f);
    ExpectNear(track[atP2 + 320], kPoints[2]);  // 3.2 s later: the same loop again
    ExpectNear(track[atP2 + 400], kPoints[4]);
    // Between the ends the finger bends toward the control point: off the chord p2-p4.
    EXPECT_LT(track[atP2 + 40].y, -0.5f) << "p3 pulls the second curve down";
}

TEST_F(FingerTipsTest, GathersEveryChildOfTheParentAndAnyPressHidesTheWholeHint) {
    Frames(1);
    // The finger may have moved by now, yet entry 0 must still be its starting place: the list
    // holds the positions as they were gathered.
    const auto& points = finger->gameObject()->GetComponent<FingerTips>()->vector3s;
    ASSERT_EQ(points.size(), 9u);
    for (int i = 0; i < 9; ++i) ExpectNear(points[i], kPoints[i]);

    Frames(30);
    EXPECT_TRUE(hint->activeSelf());
    Scripted().Tap({10, 10});
    Frames(1);
    EXPECT_FALSE(hint->activeSelf()) << "the parent goes, finger and all";
    Frames(5);
    EXPECT_FALSE(hint->activeSelf()) << "nothing brings it back";
}

// --- TapToStart --------------------------------------------------------------------------------

constexpr glm::vec2 kOnButton{270, 480};
// The button covers x 220 to 320 and y 430 to 530, so kOnButton is its centre, and this point is
// outside it on both axes.
constexpr glm::vec2 kElsewhere{60, 100};

// Sets up a button for touches to land on and a hint outside that canvas. The hand starts at x =
// 10, between the two ends of its swing, so its first leg is shorter than the later ones.
class TapToStartTest : public UiPointerFixture {
protected:
    void SetUp() override {
        UiPointerFixture::SetUp();
        Canvas* canvas = MakeCanvas("Canvas");
        Image* image =
            AddImage(canvas->transform(), "Play", {0, 0}, {200, 200});  // pixels 220..320, 430..530
        image->gameObject()->AddComponent<Button>();
        hint = Instantiate(AddTemplate("Hint", R"({"name": "Hint", "children": [
            {"name": "Hand", "position": [10, 0, 0], "components": [{"type": "TapToStart"}]}]})"));
        hand = hint->transform()->Find("Hand");
    }
    GameObject* hint = nullptr;
    Transform* hand = nullptr;
};

TEST_F(TapToStartTest, SwingsToMinus122ThenTo138In045SecondsEachAndAgain) {
    constexpr double dt = 0.05;  // 0.45 s is 9 frames
    std::vector<float> xs;
    for (int i = 0; i < 60; ++i) {
        Frames(1, dt);
        xs.push_back(hand->localPosition().x);
    }
    // An end counts when x is within 0.001 of -122 or 138. A hand that rests at the same value for
    // a second frame is not entered again, as that would break the alternation and the 9 frame
    // spacing checked below.
    std::vector<std::pair<int, float>> ends;  // frame and value of each leg's end
    for (int i = 0; i < static_cast<int>(xs.size()); ++i)
        if ((std::abs(xs[i] + 122) < 1e-3f || std::abs(xs[i] - 138) < 1e-3f) &&
            (ends.empty() || ends.back().second != xs[i]))
            ends.emplace_back(i, xs[i]);
    ASSERT_GE(ends.size(), 4u);
    EXPECT_LE(ends[0].first, 9) << "the first leg starts at once";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(ends[i].second, i % 2 == 0 ? -122.0f : 138.0f);
        if (i > 0) {
            EXPECT_EQ(ends[i].first - ends[i - 1].first, 9) << "leg " << i;
        }
    }
    for (float x : xs) {
        EXPECT_GE(x, -122.001f);
        EXPECT_LE(x, 138.001f);
    }
}

// One row of the touch table. The name also becomes the test's name, so it must be unique and made
// of letters, digits or underscores.
struct TouchCase {
    const char* name;
    std::vector<InputEvent> events;  // one a frame
    bool hidden;
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

class TapToStartTouches : public TapToStartTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TapToStartTouches, OnlyAFirstTouchBeginningOffTheInterfaceHidesTheHint) {
    Frames(3);
    for (const InputEvent& event : GetParam().events) {
        Scripted().Queue(event);
        Frames(1);
    }
    EXPECT_EQ(!hint->activeSelf(), GetParam().hidden);
}

// A touch is judged by where it began: sliding from the button to (60, 100) keeps the hint, though
// beginning there hides it. A second finger landing off the button does not count while finger 0
// is held on it. Mouse presses follow the same split.
INSTANTIATE_TEST_SUITE_P(
    Table, TapToStartTouches,
    ::testing::Values(
        TouchCase{"TouchOnAButton", {InputEvent::TouchBegan(0, kOnButton)}, false},
        TouchCase{"TouchElsewhere", {InputEvent::TouchBegan(0, kElsewhere)}, true},
        TouchCase{"TouchThatBeganOnAButtonMovesOff",
                  {InputEvent::TouchBegan(0, kOnButton), InputEvent::TouchMoved(0, kElsewhere),
                   InputEvent::TouchMoved(0, {30, 30})},
                  false},
        TouchCase{"SecondFingerElsewhereWhileTheFirstHolds",
                  {InputEvent::TouchBegan(0, kOnButton), InputEvent::TouchBegan(1, kElsewhere)},
                  false},
        TouchCase{"MouseOnAButton", {InputEvent::MouseDown(kOnButton)}, false},
        TouchCase{"MouseElsewhere", {InputEvent::MouseDown(kElsewhere)}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ArrowMark ---------------------------------------------------------------------------------

// A level-like root ("Level01", so the object key is "Level01Arrow01") with an arrow at height
// 1 whose tip lies beside it, and a "Player" ball out of reach.
constexpr const char* kArrowLevel = R"({"name": "Level01", "children": [
    {"name": "Arrow01", "position": [0, 1, 0], "components": [
        {"type": "MsgTips", "UI": "Tip", "uiPos": "Arrow01/TipPos"},
        {"type": "ArrowMark"},
        {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}],
     "children": [{"name": "TipPos", "position": [0, 0.5, 0]}]},
    {"name": "Tip"},
    {"name": "Ball", "tag": "Player", "position": [20, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
    {"name": "Other", "tag": "Customer", "position": [-20, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]})";

// Creates copies of kArrowLevel. The template is registered on the first Build and found again on
// the next, so a test can build the level a second time in a new engine; that call also replaces
// the level pointer, which died with the old engine.
class ArrowMarkTest : public EngineFixture {
protected:
    GameObject* Build() {
        if (!library.Find("Level01")) AddTemplate("Level01", kArrowLevel);
        level = Instantiate(*library.Find("Level01"));
        return level;
    }
    GameObject* Part(const std::string& name) {
        return level->transform()->Find(name)->gameObject();
    }
    GameObject* level = nullptr;
};

struct StoredCase {
    int stored;  // -1: absent
    bool shown;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    if (c.stored < 0)
        *out << "absent";
    else
        *out << "stored " << c.stored;
}

class ArrowByKey : public ArrowMarkTest, public ::testing::WithParamInterface<StoredCase> {};

// The key is written before Build so that it is there when the arrow starts; for -1 nothing is
// written, which leaves the key absent.
TEST_P(ArrowByKey, ShowsArrowAndTipOnlyWhileTheObjectKeyHoldsOne) {
    if (GetParam().stored >= 0) DataManager::SetKey("Level01Arrow01", GetParam().stored);
    Build();
    Frames(2);
    EXPECT_EQ(Part("Arrow01")->activeSelf(), GetParam().shown);
    EXPECT_EQ(Part("Tip")->activeSelf(), GetParam().shown);
}

// The row with 2 shows that the arrow needs exactly 1, not just a non-zero value.
INSTANTIATE_TEST_SUITE_P(Table, ArrowByKey,
                         ::testing::Values(StoredCase{-1, false}, StoredCase{0, false},
                                           StoredCase{1, true}, StoredCase{2, false}),
                         PrintedCaseName());

TEST_F(ArrowMarkTest, BobsToHeight1Point5AndBackOncePerMoveSpeedAndTurns10DegreesASecond) {
    DataManager::SetKey("Level01Arrow01", 1);
    Build();
    Transform* arrow = Part("Arrow01")->transform();
    float top = 0, bottom = 10;
    double topAt = -1;
    for (int i = 0; i < 100; ++i) {  // 2 s
        Frames(1, 0.02);
        const float y = arrow->position().y;
        if (y > top) {
            top = y;
            topAt = engine->clock.time;
        }
        // The arrow starts at height 1, so the low point is searched only after 1.5 s, once it is
        // on the way back down; otherwise the start itself would satisfy the check.
        if (engine->clock.time > 1.5) bottom = std::min(bottom, y);
        // Checked in the same frame as the move: the arrow rises 0.5 in about 50 frames, some 0.01
        // a frame, so a tip one frame late would exceed the 0.001 tolerance.
        ExpectNear(Part("Tip")->transform()->position(), arrow->position() + glm::vec3(0, 0.5f, 0));
    }
    EXPECT_NEAR(top, 1.5f, 1e-3f);
    EXPECT_NEAR(topAt, 1.0, 0.03) << "up in moveSpeed = 1 s";
    EXPECT_NEAR(bottom, 1.0f, 1e-2f) << "and back to its own height in the next second";
    // Brings the angle into 0 to 360, so -340 and 20 both read as 20, which is 2 s at 10 degrees a
    // second.
    float yaw = std::fmod(arrow->localEulerAngles().y + 360.0f, 360.0f);
    EXPECT_NEAR(yaw, 20.0f, 0.5f) << "10 degrees a second about its up axis";
}

// Two engines run one after the other over one data folder, so what the first stored is there for
// the second.
TEST_F(ArrowMarkTest, APlayerReachingItStoresZeroAndItStaysHiddenAfterARestart) {
    TempDir data;
    engine->SetSettings(std::make_unique<SqliteSettingsStore>(data.path));
    DataManager::SetKey("Level01Arrow01", 1);
    Build();
    Frames(3);

    // The spheres have radii 0.5 and 0.3, so they touch within 0.8. The customer at height 1
    // overlaps the arrow wherever it is in its bob from 1 to 1.5, so it is the tag that keeps the
    // arrow shown.
    Part("Other")->transform()->SetPosition({0, 1, 0});
    Frames(5);
    ASSERT_TRUE(Part("Arrow01")->activeSelf()) << "other tags are ignored";
    EXPECT_EQ(DataManager::GetKey("Level01Arrow01", -1), 1);

    // At height 1.2 the ball is at most 0.3 from the bobbing arrow's centre, inside the 0.8 reach
    // at any moment.
    Part("Ball")->transform()->SetPosition({0, 1.2f, 0});
    Frames(5);
    EXPECT_FALSE(Part("Arrow01")->activeSelf());
    EXPECT_FALSE(Part("Tip")->activeSelf());
    EXPECT_EQ(DataManager::GetKey("Level01Arrow01", -1), 0);

    // Destroys the first engine before the second is constructed; with the assignment alone both
    // would exist for a moment.
    engine.reset();
    engine = std::make_unique<Engine>(7);
    engine->SetSettings(std::make_unique<SqliteSettingsStore>(data.path));
    Build();
    Frames(3);
    EXPECT_FALSE(Part("Arrow01")->activeSelf());
    EXPECT_FALSE(Part("Tip")->activeSelf());
    engine.reset();  // closes the store before its folder goes
}

// --- Guide -------------------------------------------------------------------------------------

struct PlacementCase {
    glm::vec3 player;   // the target stands at the origin
    glm::vec3 guideAt;  // where the guide sits (its own height is 0.7)
    // Unit direction from the guide to the target with the height difference left out: the guide
    // is 0.7 above the target, yet y stays 0.
    glm::vec3 facing;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << "player at " << c.player.x << " " << c.player.z;
}

// The guide starts at scale 0, so a later 1 proves that it was scaled in, and at height 0.7, which
// the expected positions keep although player and target stand at height 0.
class GuidePlacement : public EngineFixture, public ::testing::WithParamInterface<PlacementCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene& scene = engine->scene;
        guide = scene.CreateObject("Guide")->AddComponent<Guide>();
        guide->transform()->SetPosition({0, 0.7f, 0});
        guide->transform()->SetLocalScale(glm::vec3(0.0f));
        player = scene.CreateObject("Player")->transform();
        target = scene.CreateObject("Target")->transform();
        guide->SetPlayer(player);
    }
    Guide* guide = nullptr;
    Transform* player = nullptr;
    Transform* target = nullptr;
};

// For the player at (3, 0, 4) the target is 5 away in direction (-0.6, 0, -0.8); one unit along it
// is (2.4, 0, 3.2), and the guide's own 0.7 replaces the height.
TEST_P(GuidePlacement, SitsOneUnitFromThePlayerTowardTheTargetAtItsOwnHeightFacingIt) {
    player->SetPosition(GetParam().player);
    guide->ShowGuid(target);
    RunFor(0.6);
    ExpectNear(guide->transform()->position(), GetParam().guideAt);
    ExpectNear(guide->transform()->forward(), GetParam().facing);
    ExpectNear(guide->transform()->localScale(), glm::vec3(1.0f));  // scaled in
}

INSTANTIATE_TEST_SUITE_P(Table, GuidePlacement,
                         ::testing::Values(PlacementCase{{10, 0, 0}, {9, 0.7f, 0}, {-1, 0, 0}},
                                           PlacementCase{{0, 0, -10}, {0, 0.7f, -9}, {0, 0, 1}},
                                           PlacementCase{
                                               {3, 0, 4}, {2.4f, 0.7f, 3.2f}, {-0.6f, 0, -0.8f}}),
                         PrintedCaseName());

// Uses the fixture without a parameter, so GetParam must not be called here. The distances 3.1 and
// 2.9 lie on either side of the limit of 3.
TEST_F(GuidePlacement, ShrinksToNothingWithinDistanceAndStaysIdleWithoutATarget) {
    player->SetPosition({10, 0, 0});
    RunFor(0.5);
    ExpectNear(guide->transform()->position(), {0, 0.7f, 0});  // no target: idle
    guide->ShowGuid(target);
    RunFor(0.6);
    ASSERT_NEAR(guide->transform()->localScale().x, 1.0f, 1e-3f);
    player->SetPosition({3.1f, 0, 0});
    RunFor(0.6);
    EXPECT_NEAR(guide->transform()->localScale().x, 1.0f, 1e-3f) << "3.1 is not within 3";
    player->SetPosition({2.9f, 0, 0});
    // A new shrink starts every frame from where the last one left the scale, so the guide
    // closes in on nothing rather than landing on it at 0.5 s.
    float last = 1;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_LE(guide->transform()->localScale().x, last);
        last = guide->transform()->localScale().x;
    }
    EXPECT_LT(last, 0.05f) << "all but gone after 0.5 s";
    RunFor(1);
    EXPECT_NEAR(guide->transform()->localScale().x, 0.0f, 1e-3f);
    // One unit from the player at 2.9 toward the origin: the guide keeps following even when
    // shrunk to nothing.
    ExpectNear(guide->transform()->position(), {1.9f, 0.7f, 0});
}

// --- In the real game --------------------------------------------------------------------------

class FirstLaunch : public ShopFixture {};

TEST_F(FirstLaunch, HintsShowUntilTheFirstTapArrowsOverThePadAndNeitherComesBackAfterARestart) {
    Start();
    Frames(3);
    GameObject* finger = Object("LevelParent/Level01/WaitArea01/FingerHint");
    if (!finger) finger = Object("Level01/WaitArea01/FingerHint");
    ASSERT_NE(finger, nullptr);
    GameObject* level = finger->transform()->root()->gameObject();
    auto part = [level](const std::string& path) {
        return level->transform()->FindPath(path)->gameObject();
    };
    // activeInHierarchy is also false when a parent is off, so these checks hold whichever object
    // above the hint was switched off.
    EXPECT_TRUE(finger->activeInHierarchy());
    EXPECT_TRUE(part("GuideCanvas/TapHint")->activeInHierarchy());
    GameObject* arrow = part("UnLock01/Arrow01");
    EXPECT_TRUE(arrow->activeInHierarchy());
    EXPECT_TRUE(part("UnLock01/Arrow01/Tip")->activeInHierarchy());
    EXPECT_EQ(arrow->layer, Layers::FromName("Ignore Raycast")) << "taps go through to the pad";
    EXPECT_FALSE(part("UnLock02/Arrow02")->activeInHierarchy())
        << "the second pad waits for its step";

    // A tap on the empty floor: the first press and the first touch-like press off the interface.
    TapWorld({0, 0, 0});
    EXPECT_FALSE(finger->activeInHierarchy());
    EXPECT_FALSE(part("GuideCanvas/TapHint")->activeInHierarchy());
    EXPECT_TRUE(arrow->activeInHierarchy());

    // From here on objects are looked up again; finger, arrow and part belong to the first run and
    // are not used after it.
    Start();  // the same data directory
    Frames(3);
    GameObject* again = Object("LevelParent/Level01/WaitArea01/FingerHint");
    if (!again) again = Object("Level01/WaitArea01/FingerHint");
    ASSERT_NE(again, nullptr);
    GameObject* restarted = again->transform()->root()->gameObject();
    EXPECT_FALSE(again->activeInHierarchy()) << "first launch only";
    EXPECT_FALSE(
        restarted->transform()->FindPath("GuideCanvas/TapHint")->gameObject()->activeInHierarchy());
    EXPECT_TRUE(
        restarted->transform()->FindPath("UnLock01/Arrow01")->gameObject()->activeInHierarchy())
        << "the pad is still unpaid";
}

}  // namespace
