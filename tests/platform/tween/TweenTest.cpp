/*
 * Checks tweens by running an engine by hand, frame by frame, and comparing the values they write,
 * the times of their callbacks and the state of their handles with worked-out figures. A test
 * creates targets, starts tweens on them through Tweens, steps the clock with Frames(count,
 * seconds per frame) and reads the targets back; a tween moves nothing until a frame runs. The
 * parameterized tests take their rows from the tables that follow them, so a new case is usually a
 * new row. Expected figures depend on the frame length chosen: many tests step by 0.25 s, which
 * floats hold exactly, so ends and boundaries fall right on a frame. The last tests await tweens
 * from routines, which adds the question of when a waiting routine wakes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathUtil.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

// Adds nothing to Behaviour. The tests need a concrete component to attach to an object, either to
// start routines on or to pass as the owner of a value tween.
class Host : public Behaviour {};

// Compares each axis on its own, so a failure tells which one is off. The default tolerance
// absorbs the rounding of float steps and of world positions computed through a parent.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// "name@time" lines, so an expected list reads as a timeline.
class Timeline {
public:
    // In the order the callbacks fired, so comparing the whole list checks order, times and the
    // absence of extra calls at once.
    std::vector<std::string> lines;

    // The callback holds its own copy of the name but only a pointer to this object. The Timeline
    // therefore has to stay in place and outlive every step of the tween that was given the mark.
    std::function<void()> Mark(std::string name) {
        return [this, name] { Add(name); };
    }
    void Add(const std::string& name) {
        char at[32];
        std::snprintf(at, sizeof at, "@%.2f", Engine::Current().clock.time);
        lines.push_back(name + at);
    }
};

class TweenTest : public EngineFixture {
protected:
    // Returns the transform rather than the object, because that is what the tween calls take as
    // their target and what IsTweening and Kill are asked about.
    Transform* NewObject(const std::string& name, Transform* parent = nullptr) {
        return engine->scene.CreateObject(name, parent)->transform();
    }
};

// ---- curves and durations ----

struct EaseCase {
    // Not applied when setEase is false; the row then only lists the values expected of the
    // default curve.
    Ease ease;
    bool setEase;  // false: the default curve is used
    // Progress along the curve at a quarter, half and three quarters of the duration, as a
    // fraction of the way from start to end.
    float at25, at50, at75;
};
// GoogleTest prints a parameter through this overload. The suffix matters because two rows hold
// Ease::Linear, one set and one not, and would otherwise print alike.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << "curve " << static_cast<int>(c.ease) << (c.setEase ? "" : " by default");
}

class TweenEase : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

// Starts at 10 and ends at 30, so a fraction f of the curve must read 10 + 20 * f. OutQuad at a
// quarter is 1 - 0.75 * 0.75 = 0.4375, which gives 18.75. A start other than 0 also shows that the
// tween begins from what its getter returns.
TEST_P(TweenEase, AFloatFollowsItsCurveAndLandsOnTheEnd) {
    float value = 10;
    Tween tween =
        Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 30, 2.0f);
    // Left out for the last row of the table, which expects the same three values as OutQuad and
    // so pins that curve as the default.
    if (GetParam().setEase) tween.SetEase(GetParam().ease);
    const float expected[] = {GetParam().at25, GetParam().at50, GetParam().at75};
    for (float fraction : expected) {
        Frames(2, 0.25);  // a quarter of the duration
        EXPECT_NEAR(value, 10 + 20 * fraction, 1e-4f);
        EXPECT_TRUE(tween.IsActive());
    }
    Frames(2, 0.25);
    // No tolerance here: the last step must land on the end itself, and the handle must turn
    // inactive in that same frame.
    EXPECT_EQ(value, 30.0f);
    EXPECT_FALSE(tween.IsActive());
    // Any value other than 30 would do. A tween that still wrote after its end would put 30 back
    // during the next two frames.
    value = 5;
    Frames(2, 0.25);
    EXPECT_EQ(value, 5.0f) << "a finished tween writes nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    TweenCurves, TweenEase,
    ::testing::Values(EaseCase{Ease::Linear, true, 0.25f, 0.5f, 0.75f},
                      EaseCase{Ease::InSine, true, 0.0761205f, 0.2928932f, 0.6173166f},
                      EaseCase{Ease::OutSine, true, 0.3826834f, 0.7071068f, 0.9238795f},
                      EaseCase{Ease::InOutSine, true, 0.1464466f, 0.5f, 0.8535534f},
                      EaseCase{Ease::InQuad, true, 0.0625f, 0.25f, 0.5625f},
                      EaseCase{Ease::OutQuad, true, 0.4375f, 0.75f, 0.9375f},
                      EaseCase{Ease::InOutQuad, true, 0.125f, 0.5f, 0.875f},
                      EaseCase{Ease::InCubic, true, 0.015625f, 0.125f, 0.421875f},
                      EaseCase{Ease::OutCubic, true, 0.578125f, 0.875f, 0.984375f},
                      EaseCase{Ease::InOutCubic, true, 0.0625f, 0.5f, 0.9375f},
                      EaseCase{Ease::Linear, false, 0.4375f, 0.75f, 0.9375f}),
    PrintedCaseName());

// Curves are clamped outside 0 to 1, so a step that overshoots the duration cannot push a value
// past its end. Both ends are compared exactly for every curve listed. Names are matched with
// their case, and an unknown name gives nullopt instead of a fallback curve.
TEST(TweenEaseValue, ClampsOutsideTheUnitRangeAndResolvesByName) {
    for (Ease ease :
         {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
          Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}) {
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f);
    }
    EXPECT_EQ(EaseByName("InOutSine"), Ease::InOutSine);
    EXPECT_EQ(EaseByName("OutCubic"), Ease::OutCubic);
    EXPECT_EQ(EaseByName("outcubic"), std::nullopt);
    EXPECT_EQ(EaseByName("OutBounce"), std::nullopt);
}

struct DurationCase {
    float duration;
    int loops;
    double dt;
    // Counted from 1 for the first frame run. The list must not be empty, since the test takes its
    // last entry both as the completion frame and to decide how long to run.
    std::vector<uint64_t> loopEnds;  // frames in which a loop ends; the last one completes
};
void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.duration << " s x " << c.loops << " at frames of " << c.dt << " s";
}

class TweenDurations : public TweenTest, public ::testing::WithParamInterface<DurationCase> {};

// Frame durations are floats: fifty steps of 0.02 add up to a hair under 1 s, and the tween must
// still end in frame 50, as a routine waiting 1 s does.
TEST_P(TweenDurations, EndInTheFrameTheirTimeIsUp) {
    float value = 0;
    std::vector<uint64_t> loopEnds;
    uint64_t completedIn = 0;
    Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1, GetParam().duration)
        .SetLoops(GetParam().loops)
        .OnStepComplete([&loopEnds] { loopEnds.push_back(Engine::Current().clock.frameCount); })
        .OnComplete([&completedIn] { completedIn = Engine::Current().clock.frameCount; });
    // Five frames more than needed, so that a loop too many would add an entry to loopEnds and a
    // late or second completion would change completedIn.
    Frames(static_cast<int>(GetParam().loopEnds.back()) + 5, GetParam().dt);
    EXPECT_EQ(loopEnds, GetParam().loopEnds);
    EXPECT_EQ(completedIn, GetParam().loopEnds.back());
}

// Each entry is the loop's duration divided by the frame length: 0.3 s at 1/30 s is 9 frames, so
// two loops end in frames 9 and 18. With three loops of 0.5 s at 0.02 s, an error carried over
// from loop to loop would show in frames 50 or 75.
INSTANTIATE_TEST_SUITE_P(TweenDurationTable, TweenDurations,
                         ::testing::Values(DurationCase{1.0f, 1, 0.02, {50}},
                                           DurationCase{1.5f, 1, 0.02, {75}},
                                           DurationCase{0.5f, 3, 0.02, {25, 50, 75}},
                                           DurationCase{0.5f, 1, 1.0 / 60.0, {30}},
                                           DurationCase{0.3f, 2, 1.0 / 30.0, {9, 18}},
                                           DurationCase{0.45f, 1, 0.05, {9}}),
                         PrintedCaseName());

// Zero duration does not mean done at creation: the tween counts as running until the next frame,
// which then starts it, writes the end value and completes it, all at 0.02 s. Code that checks
// IsTweening right after starting one can rely on this.
TEST_F(TweenTest, AZeroDurationTweenCompletesOnItsFirstStep) {
    Transform* box = NewObject("box");
    Timeline events;
    Tween tween = Tweens::Scale(box, 3.0f, 0.0f)
                      .OnStart(events.Mark("start"))
                      .OnComplete(events.Mark("complete"));
    EXPECT_TRUE(Tweens::IsTweening(box));
    Frames(1);
    ExpectNear(box->localScale(), {3, 3, 3});
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(box));
    Frames(3);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"start@0.02", "complete@0.02"}));
}

// ---- what each kind of tween writes ----

struct KindCase {
    // Becomes part of the test's name, so it must be unique within its table and made of letters,
    // digits and underscores only.
    const char* name;
    // Plain function pointers, which lambdas convert to only as long as they capture nothing;
    // everything a row needs has to come in through the child. The tween made must last 1 s, as
    // the test samples it at 0.5 s and 1 s.
    Tween (*make)(Transform* child);
    glm::vec3 (*read)(Transform* child);
    glm::vec3 half;  // after half the duration, linear
    glm::vec3 end;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// The child starts at local (1, 2, 3) under a parent at (10, 0, 0) scaled 2, so world and local
// values differ: world = (10, 0, 0) + 2 * local.
class TweenKinds : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

// Reads back through the row's own reader, so a tween that wrote a world value as a local one
// would miss. The child's world start is (12, 4, 6): Move to (20, 0, 0) is at (16, 2, 3) half way,
// while LocalMove starts from (1, 2, 3).
TEST_P(TweenKinds, WriteTheirOwnValueInTheirOwnSpace) {
    Transform* parent = NewObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale(glm::vec3(2));
    Transform* child = NewObject("child", parent);
    child->SetLocalPosition({1, 2, 3});
    GetParam().make(child).SetEase(Ease::Linear);
    Frames(2, 0.25);
    ExpectNear(GetParam().read(child), GetParam().half);
    Frames(2, 0.25);
    ExpectNear(GetParam().read(child), GetParam().end);
}

glm::vec3 World(Transform* t) { return t->position(); }
glm::vec3 Local(Transform* t) { return t->localPosition(); }
glm::vec3 LocalScale(Transform* t) { return t->localScale(); }

// The single-axis rows list all three coordinates because the other two must stay put: MoveX to 0
// goes from 12 through 6 to 0 with y at 4 and z at 6 throughout. Scale rows start from a local
// scale of 1, whatever the parent's scale of 2.
INSTANTIATE_TEST_SUITE_P(
    TweenKindTable, TweenKinds,
    ::testing::Values(KindCase{"Move",
                               [](Transform* t) {
                                   return Tweens::Move(t, {20, 0, 0}, 1);
                               },
                               World,
                               {16, 2, 3},
                               {20, 0, 0}},
                      KindCase{"MoveX",
                               [](Transform* t) { return Tweens::MoveX(t, 0, 1); },
                               World,
                               {6, 4, 6},
                               {0, 4, 6}},
                      KindCase{"MoveY",
                               [](Transform* t) { return Tweens::MoveY(t, 0, 1); },
                               World,
                               {12, 2, 6},
                               {12, 0, 6}},
                      KindCase{"MoveZ",
                               [](Transform* t) { return Tweens::MoveZ(t, 0, 1); },
                               World,
                               {12, 4, 3},
                               {12, 4, 0}},
                      KindCase{"LocalMove",
                               [](Transform* t) {
                                   return Tweens::LocalMove(t, {3, 2, 1}, 1);
                               },
                               Local,
                               {2, 2, 2},
                               {3, 2, 1}},
                      KindCase{"LocalMoveX",
                               [](Transform* t) { return Tweens::LocalMoveX(t, -1, 1); },
                               Local,
                               {0, 2, 3},
                               {-1, 2, 3}},
                      KindCase{"LocalMoveY",
                               [](Transform* t) { return Tweens::LocalMoveY(t, 0, 1); },
                               Local,
                               {1, 1, 3},
                               {1, 0, 3}},
                      KindCase{"LocalMoveZ",
                               [](Transform* t) { return Tweens::LocalMoveZ(t, 5, 1); },
                               Local,
                               {1, 2, 4},
                               {1, 2, 5}},
                      KindCase{"ScaleVector",
                               [](Transform* t) {
                                   return Tweens::Scale(t, {3, 1, 5}, 1);
                               },
                               LocalScale,
                               {2, 1, 3},
                               {3, 1, 5}},
                      KindCase{"ScaleUniform",
                               [](Transform* t) { return Tweens::Scale(t, 0.0f, 1); },
                               LocalScale,
                               {0.5f, 0.5f, 0.5f},
                               {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent's turn of 90 degrees makes the two spaces differ: a world rotation written as a local
// one would point the object sideways. From 350 to 10 degrees is 20 degrees through 360, so half
// way faces straight ahead.
TEST_F(TweenTest, RotationsTakeTheShortWayInTheirSpace) {
    Transform* parent = NewObject("parent");
    parent->SetLocalEulerAngles({0, 90, 0});
    Transform* world = NewObject("world", parent);
    Transform* local = NewObject("local", parent);
    world->SetEulerAngles({0, 350, 0});
    local->SetLocalEulerAngles({0, 350, 0});
    Tweens::Rotate(world, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Tweens::LocalRotate(local, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Frames(2, 0.25);
    // Half way from 350 to 10 the short way is 0, not 180.
    ExpectNear(world->forward(), {0, 0, 1});
    // Turns the forward axis by the local rotation alone, which leaves the parent out. It also
    // avoids comparing quaternions, where q and -q are the same rotation.
    ExpectNear(local->localRotation() * glm::vec3(0, 0, 1), {0, 0, 1});
    Frames(2, 0.25);
    const glm::vec3 ten = MathUtil::EulerToQuat({0, 10, 0}) * glm::vec3(0, 0, 1);
    ExpectNear(world->forward(), ten);
    ExpectNear(local->localRotation() * glm::vec3(0, 0, 1), ten);
}

// The target can be the address of any object, here a local struct without a transform: IsTweening
// finds the tween by that pointer. Green and alpha go from 1 to 0 and so read 0.5 half way.
TEST_F(TweenTest, AColourTweenGoesThroughItsGetterAndSetter) {
    struct Image {
        glm::vec4 color{1, 1, 1, 1};
    } image;
    Tweens::Color([&image] { return image.color; },
                  [&image](const glm::vec4& c) { image.color = c; }, {1, 0, 0, 0}, 1, nullptr,
                  &image)
        .SetEase(Ease::Linear);
    EXPECT_TRUE(Tweens::IsTweening(&image));
    Frames(2, 0.25);
    EXPECT_NEAR(image.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
    Frames(2, 0.25);
    EXPECT_EQ(image.color, glm::vec4(1, 0, 0, 0));
    EXPECT_FALSE(Tweens::IsTweening(&image));
}

TEST_F(TweenTest, PathsMoveAtAnEvenSpeedAlongStraightSegments) {
    Transform* walker = NewObject("walker");
    Transform* parent = NewObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    // Same points as the walker but under a shifted parent: LocalPath must match them in local
    // space, which puts the world position 10 further along x.
    Transform* finger = NewObject("finger", parent);
    // 3 units then 4: the whole path (7 units, a repeated point included) takes 1.4 s.
    const std::vector<glm::vec3> points{{3, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    Tweens::Path(walker, points, 1.4f).SetEase(Ease::Linear);
    Tweens::LocalPath(finger, points, 1.4f).SetEase(Ease::Linear);
    // The frames are run on top of those of the samples before, not counted from the start.
    struct Sample {
        int frames;
        glm::vec3 at;
    };
    // 7 units in 1.4 s is 5 units a second, or 1 unit per frame of 0.2 s. After 3 frames the
    // corner at (3, 0, 0) is reached and after 4 the walker is at (3, 1, 0), so the repeated point
    // costs no time. The last sample shows it resting at the end.
    for (const Sample& sample : {Sample{1, {1, 0, 0}}, Sample{2, {3, 0, 0}}, Sample{1, {3, 1, 0}},
                                 Sample{3, {3, 4, 0}}, Sample{2, {3, 4, 0}}}) {
        Frames(sample.frames, 0.2);
        ExpectNear(walker->position(), sample.at);
        ExpectNear(finger->localPosition(), sample.at);
        ExpectNear(finger->position(), sample.at + glm::vec3(10, 0, 0));
    }
}

// ---- loops and callbacks ----

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    std::vector<float> values;  // after each frame of 0.25 s, one loop being 1 s
    // How often OnStepComplete fires within the frames listed in values; for an endless tween that
    // is the number of loop ends they cover.
    int stepsCompleted;
    bool completed;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// Records the value after every frame and compares the whole run, then the callback counts. Each
// finished loop reports a step, the last one too, while completion is reported once and only by
// tweens that end. The handle stays active exactly as long as completion is outstanding.
TEST_P(TweenLoops, RestartOrGoBackAndForth) {
    float value = 0;
    int steps = 0;
    int completions = 0;
    Tween tween = Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1, 1)
                      .SetEase(Ease::Linear)
                      .SetLoops(GetParam().loops, GetParam().type)
                      .OnStepComplete([&steps] { ++steps; })
                      .OnComplete([&completions] { ++completions; });
    std::vector<float> seen;
    for (size_t i = 0; i < GetParam().values.size(); ++i) {
        Frames(1, 0.25);
        seen.push_back(value);
    }
    ASSERT_EQ(seen.size(), GetParam().values.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], GetParam().values[i], 1e-5f) << "frame " << i + 1;
    EXPECT_EQ(steps, GetParam().stepsCompleted);
    EXPECT_EQ(completions, GetParam().completed ? 1 : 0);
    EXPECT_EQ(tween.IsActive(), !GetParam().completed);
}

// A Restart loop never shows 1 between loops: frame 4 already reads 0, and only the last loop
// rests on 1. Yoyo has the same value on both sides of a boundary, so its turning points do show.
// An even number of Yoyo loops ends at the start value, an odd number at the end value.
INSTANTIATE_TEST_SUITE_P(
    TweenLoopTable, TweenLoops,
    ::testing::Values(
        // A loop boundary shows the start of the next loop.
        LoopCase{
            "Restart2", LoopType::Restart, 2, {.25f, .5f, .75f, 0, .25f, .5f, .75f, 1, 1}, 2, true},
        LoopCase{"Yoyo3",
                 LoopType::Yoyo,
                 3,
                 {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1, 1},
                 3,
                 true},
        LoopCase{"Yoyo2EndsAtTheStart",
                 LoopType::Yoyo,
                 2,
                 {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, 0},
                 2,
                 true},
        LoopCase{"EndlessYoyo",
                 LoopType::Yoyo,
                 -1,
                 {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1, .75f},
                 3,
                 false},
        LoopCase{"EndlessRestart",
                 LoopType::Restart,
                 -1,
                 {.25f, .5f, .75f, 0, .25f, .5f, .75f, 0, .25f},
                 2,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The delay comes before the duration: 0.5 s of waiting plus 0.5 s of moving ends at 1.00. The
// frame in which the delay runs out both starts the tween and reports an update, and the last
// frame reports update, step and complete in that order. Two more frames must add nothing.
TEST_F(TweenTest, CallbacksFireInOrderAfterTheDelay) {
    Transform* box = NewObject("box");
    Timeline events;
    Tweens::LocalMoveX(box, 1, 0.5f)
        .SetDelay(0.5f)
        .OnStart(events.Mark("start"))
        .OnUpdate(events.Mark("update"))
        .OnStepComplete(events.Mark("step"))
        .OnComplete(events.Mark("complete"));
    Frames(6, 0.25);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"start@0.50", "update@0.50", "update@0.75", "update@1.00",
                                        "step@1.00", "complete@1.00"}));
}

// The second tween has zero duration, so it would finish at once if it were stepped in the frame
// that created it. It must wait until 0.50, yet count as running straight away, so that nobody
// asking IsTweening in between takes the icon to be free.
TEST_F(TweenTest, ATweenCreatedWhileTweensStepStartsNextFrame) {
    Transform* icon = NewObject("icon");
    Timeline events;
    Tweens::Scale(icon, 2.0f, 0.25f).OnComplete([&events, icon] {
        events.Add("first done");
        Tweens::Scale(icon, 1.0f, 0.0f).OnComplete(events.Mark("second done"));
    });
    Frames(1, 0.25);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"first done@0.25"}));
    ExpectNear(icon->localScale(), {2, 2, 2});
    EXPECT_TRUE(Tweens::IsTweening(icon)) << "no gap between a pulse and its way back";
    Frames(1, 0.25);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"first done@0.25", "second done@0.50"}));
    ExpectNear(icon->localScale(), {1, 1, 1});
    EXPECT_FALSE(Tweens::IsTweening(icon));
}

// ---- sequences ----

TEST_F(TweenTest, ASequenceLaysOutAppendsJoinsIntervalsAndCallbacks) {
    Transform* a = NewObject("a");
    Transform* b = NewObject("b");
    Transform* c = NewObject("c");
    Timeline events;
    Sequence sequence = Tweens::CreateSequence();
    sequence
        .Append(Tweens::LocalMoveX(a, 1, 0.5f).SetEase(Ease::Linear).OnComplete(events.Mark("a")))
        .Join(Tweens::LocalMoveX(b, 1, 0.25f)
                  .OnStart(events.Mark("b start"))
                  .OnComplete(events.Mark("b")))
        .AppendInterval(0.5f)
        .AppendCallback(events.Mark("callback"))
        .Append(Tweens::LocalMoveX(c, 1, 0.5f)
                    .OnStart(events.Mark("c start"))
                    .OnComplete(events.Mark("c")))
        .OnComplete(events.Mark("sequence"));
    // One frame takes a half way and b, which lasts 0.25 s, to its end; this is also why b's start
    // and completion carry the same time.
    Frames(1, 0.25);
    EXPECT_NEAR(a->localPosition().x, 0.5f, 1e-5f);
    EXPECT_EQ(b->localPosition().x, 1.0f);
    Frames(7, 0.25);
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"b start@0.25", "b@0.25", "a@0.50", "callback@1.00",
                                        "c start@1.00", "c@1.50", "sequence@1.50"}));
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(c->localPosition().x, 1.0f);
}

struct SequenceLoopCase {
    const char* name;
    LoopType type;
    // The sequence lasts 1 s, so the fourth entry is the boundary between its two loops, and the
    // ninth shows that nothing moves after the end.
    std::vector<glm::vec2> values;  // local (x, y) after each frame of 0.25 s
    int callbacks;                  // the callback at 1 s
};
void PrintTo(const SequenceLoopCase& c, std::ostream* os) { *os << c.name; }

class TweenSequenceLoops : public TweenTest,
                           public ::testing::WithParamInterface<SequenceLoopCase> {};

// A move along x, then one along y, each 0.5 s, and a callback at the end; two loops. A restart
// puts y back although the first tween, which replays at once, only moves x.
TEST_P(TweenSequenceLoops, RewindOrPlayBack) {
    Transform* finger = NewObject("finger");
    int callbacks = 0;
    int steps = 0;
    Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Tweens::LocalMoveX(finger, 1, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveY(finger, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&callbacks] { ++callbacks; })
        .SetLoops(2, GetParam().type)
        .OnStepComplete([&steps] { ++steps; });
    for (size_t i = 0; i < GetParam().values.size(); ++i) {
        Frames(1, 0.25);
        EXPECT_NEAR(finger->localPosition().x, GetParam().values[i].x, 1e-5f) << "frame " << i + 1;
        EXPECT_NEAR(finger->localPosition().y, GetParam().values[i].y, 1e-5f) << "frame " << i + 1;
    }
    EXPECT_EQ(callbacks, GetParam().callbacks);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(sequence.IsActive());
}

// Restarting reads (0, 0) in frame 4, the start of the second loop, and runs the callback once per
// loop. Going back reads (1, 1) there and retraces both moves in reverse order; the callback at
// the turning point runs once, not again on the way back.
INSTANTIATE_TEST_SUITE_P(
    TweenSequenceLoopTable, TweenSequenceLoops,
    ::testing::Values(
        SequenceLoopCase{
            "Restart",
            LoopType::Restart,
            {{.5f, 0}, {1, 0}, {1, .5f}, {0, 0}, {.5f, 0}, {1, 0}, {1, .5f}, {1, 1}, {1, 1}},
            2},
        SequenceLoopCase{
            "Yoyo",
            LoopType::Yoyo,
            {{.5f, 0}, {1, 0}, {1, .5f}, {1, 1}, {1, .5f}, {1, 0}, {.5f, 0}, {0, 0}, {0, 0}},
            1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each path covers 2 units in 0.5 s, so every frame of 0.25 s lands on a corner of the unit
// square. The square closes on its starting point, so the frame that ends a loop reads (0, 0, 0)
// whether it shows the end or the next start. Five rounds would reveal any drift from loop to
// loop.
TEST_F(TweenTest, AnEndlessSequenceOfPathsKeepsLooping) {
    Transform* finger = NewObject("finger");
    Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Tweens::LocalPath(finger, {{1, 0, 0}, {1, 1, 0}}, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalPath(finger, {{0, 1, 0}, {0, 0, 0}}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(-1);
    for (int loop = 0; loop < 5; ++loop) {
        Frames(1, 0.25);
        ExpectNear(finger->localPosition(), {1, 0, 0});
        Frames(1, 0.25);
        ExpectNear(finger->localPosition(), {1, 1, 0});
        Frames(1, 0.25);
        ExpectNear(finger->localPosition(), {0, 1, 0});
        Frames(1, 0.25);
        ExpectNear(finger->localPosition(), {0, 0, 0});
    }
    EXPECT_TRUE(sequence.IsActive());
}

// ---- kill ----

struct KillCase {
    const char* name;
    // Passed on to Kill: true takes the tweens to their end and fires the callbacks still due,
    // false stops them where they are without any callback.
    bool complete;
    int loops;
    float value;  // after the kill at 0.5 s of a 0 -> 1 linear 1 s move
    std::vector<std::string> events;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class TweenKill : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

// Kill returns the number of tweens it ended: the move and the scale, but not the one on the other
// object. Completing also applies to the scale still waiting out its delay, which jumps to 2;
// without completing it never started and stays at 1.
TEST_P(TweenKill, EndsEveryTweenOnTheTargetAndOnlyThose) {
    Transform* box = NewObject("box");
    Transform* other = NewObject("other");
    Timeline events;
    Tween move = Tweens::LocalMoveX(box, 1, 1)
                     .SetEase(Ease::Linear)
                     .SetLoops(GetParam().loops, LoopType::Yoyo)
                     .OnStepComplete(events.Mark("step"))
                     .OnComplete(events.Mark("complete"));
    Tweens::Scale(box, 2.0f, 1).SetDelay(5);  // not started yet, still a tween on the box
    Tween unrelated = Tweens::LocalMoveX(other, 1, 1);
    Frames(2, 0.25);
    EXPECT_EQ(Tweens::Kill(box, GetParam().complete), 2);
    EXPECT_NEAR(box->localPosition().x, GetParam().value, 1e-5f);
    EXPECT_EQ(box->localScale().x, GetParam().complete ? 2.0f : 1.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(box));
    EXPECT_TRUE(unrelated.IsActive());
    // Two more seconds, longer than the move had left, so a move that survived the kill would
    // change the position or add events.
    Frames(8, 0.25);
    EXPECT_NEAR(box->localPosition().x, GetParam().value, 1e-5f)
        << "nothing moves it after the kill";
    EXPECT_EQ(events.lines, GetParam().events);
    EXPECT_EQ(Tweens::Kill(box), 0);
}

// Completing plays out all loops left: two Yoyo loops report two steps at 0.50 and end back at 0.
// An endless tween has no last loop, so it finishes the one it is in, which takes it to 1 with a
// single step.
INSTANTIATE_TEST_SUITE_P(
    TweenKillTable, TweenKill,
    ::testing::Values(
        KillCase{"WithoutCompleting", false, 1, 0.5f, {}},
        KillCase{"Completing", true, 1, 1.0f, {"step@0.50", "complete@0.50"}},
        KillCase{"CompletingTwoLoopsBackAndForth",
                 true,
                 2,
                 0.0f,
                 {"step@0.50", "step@0.50", "complete@0.50"}},
        KillCase{
            "CompletingAnEndlessOneEndsItsLoop", true, -1, 1.0f, {"step@0.50", "complete@0.50"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A nested tween has no life of its own: killing by the camera ends the whole sequence, which
// counts as one. Completing skips the rest of the move and the interval, but the appended callback
// still runs, before the sequence's own completion, both at 0.25.
TEST_F(TweenTest, KillingASequenceByANestedTargetAndCompletingFiresWhatIsLeft) {
    Transform* camera = NewObject("camera");
    Timeline events;
    Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Tweens::Move(camera, {4, 0, 0}, 1).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback(events.Mark("follow play"))
        .OnComplete(events.Mark("sequence"));
    Frames(1, 0.25);
    EXPECT_TRUE(Tweens::IsTweening(camera));
    EXPECT_EQ(Tweens::Kill(camera, true), 1);
    EXPECT_FALSE(sequence.IsActive());
    ExpectNear(camera->position(), {4, 0, 0});
    EXPECT_EQ(events.lines, (std::vector<std::string>{"follow play@0.25", "sequence@0.25"}));
}

TEST_F(TweenTest, StaleHandlesStayInactiveWhenTheirRecordIsReused) {
    Tween old = Tweens::LocalMoveX(NewObject("old"), 1, 0);
    Frames(2);
    EXPECT_FALSE(old.IsActive());
    std::vector<Transform*> boxes;
    std::vector<Tween> fresh;
    // Several new tweens, so that one of them can take over the record the finished tween left
    // behind. The old handle must not come alive with it.
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(NewObject("box"));
        fresh.push_back(Tweens::LocalMoveY(boxes.back(), 1, 1));
    }
    EXPECT_FALSE(old.IsActive());
    // Calls through a stale handle must do nothing. Had Kill reached a new tween, it would be
    // inactive; had SetEase reached one, its box would be at 0.25 cubed = 0.015625 after this
    // frame instead of the default curve's 0.4375.
    old.Kill();
    old.SetEase(Ease::InCubic);
    for (const Tween& t : fresh) EXPECT_TRUE(t.IsActive());
    Frames(1, 0.25);
    for (Transform* box : boxes)
        EXPECT_NEAR(box->localPosition().y, 0.4375f, 1e-5f)
            << "the default curve, untouched by the stale handle";
}

// ---- time ----

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
    Transform* gameBox = NewObject("game");
    Transform* uiBox = NewObject("ui");
    Tweens::Scale(gameBox, 2.0f, 1);
    Sequence ui = Tweens::CreateSequence();
    // SetUpdate(true) on the sequence covers the tween nested in it, which has no setting of its
    // own.
    ui.Append(Tweens::Scale(uiBox, 2.0f, 1)).SetUpdate(true);
    engine->clock.timeScale = 0;
    // 1.2 s of real frames but none of scaled time: the sequence of 1 s finishes, while the other
    // tween has not moved and still counts as running. It then needs its full second once the time
    // scale is back at 1.
    Frames(60, 1.0 / 50.0);
    ExpectNear(gameBox->localScale(), {1, 1, 1});
    ExpectNear(uiBox->localScale(), {2, 2, 2});
    EXPECT_FALSE(ui.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(gameBox));
    engine->clock.timeScale = 1;
    Frames(50, 1.0 / 50.0);
    ExpectNear(gameBox->localScale(), {2, 2, 2});
}

// ---- the target's object ----

TEST_F(TweenTest, ATweenKeepsRunningWhileItsObjectIsInactive) {
    Transform* money = NewObject("money");
    int completions = 0;
    Tweens::Move(money, {0, 5, 0}, 0.5f).OnComplete([&completions] { ++completions; });
    money->gameObject()->SetActive(false);
    Frames(2, 0.25);
    ExpectNear(money->position(), {0, 5, 0});
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenWhoseObjectIsDestroyedIsDroppedWithoutACallback) {
    Transform* customer = NewObject("customer");
    Host* owner = engine->scene.CreateObject("bar")->AddComponent<Host>();
    Transform* camera = NewObject("camera");
    int updates = 0;
    int completions = 0;
    int sets = 0;
    float fill = 0;
    Tween move = Tweens::Move(customer, {5, 0, 0}, 1)
                     .OnUpdate([&updates] { ++updates; })
                     .OnComplete([&completions] { ++completions; });
    // Counts the writes besides storing them, because a write of an unchanged value could not be
    // seen in fill itself.
    const auto setFill = [&fill, &sets](float v) {
        fill = v;
        ++sets;
    };
    // Tweens::To writes through functions and has no transform to watch, so the owner component is
    // what ties it to an object: once the owner's object is destroyed, the tween goes.
    Tween value =
        Tweens::To([&fill] { return fill; }, setFill, 1, 1, owner).OnComplete([&completions] {
            ++completions;
        });
    Sequence pan = Tweens::CreateSequence();
    pan.Append(Tweens::Move(camera, {1, 0, 0}, 0.5f))
        .Append(Tweens::LocalMoveY(customer, 3, 0.5f))
        .AppendCallback([&completions] { ++completions; })
        .OnComplete([&completions] { ++completions; });
    // At 0.5 s the sequence is done with the camera and goes on to the customer, and none of the
    // three tweens has completed. All would do so at 1 s, well within the frames run after the
    // destruction.
    Frames(2, 0.25);
    engine->scene.Destroy(customer->gameObject());
    engine->scene.Destroy(owner->gameObject());
    Frames(1, 0.25);  // destruction happens at the end of this frame
    // Taken after the frame that destroys the objects, as the tweens may still be stepped in it.
    // From here on neither count may grow.
    const int updatesAtDestroy = updates;
    const int setsAtDestroy = sets;
    Frames(8, 0.25);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(sets, setsAtDestroy);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(pan.IsActive()) << "a sequence goes with any of its targets";
    // The camera itself is still alive; it is free because the sequence that held it was dropped
    // for the customer's sake.
    EXPECT_FALSE(Tweens::IsTweening(camera));
    EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

// ---- routines ----

class TweenRoutine : public TweenTest {
protected:
    Host* host = nullptr;
    // The base SetUp goes first, since the host is created in the fixture's engine.
    void SetUp() override {
        TweenTest::SetUp();
        host = engine->scene.CreateObject("host")->AddComponent<Host>();
    }
};

// The conversion to int cuts off the fraction, so "left -122" needs the end to be reached: at
// -121.9 it would say -121. The routine keeps both pointers across its waits, so the target and
// the list must outlive it.
Routine Swing(Transform* target, std::vector<std::string>* marks) {
    co_await Tweens::LocalMoveX(target, -122, 0.45f).WaitForCompletion();
    marks->push_back("left " + std::to_string(static_cast<int>(target->localPosition().x)) +
                     " frame " + std::to_string(Engine::Current().clock.frameCount));
    co_await Tweens::LocalMoveX(target, 138, 0.45f).WaitForCompletion();
    marks->push_back("right " + std::to_string(static_cast<int>(target->localPosition().x)) +
                     " frame " + std::to_string(Engine::Current().clock.frameCount));
}

// 0.45 s at 0.05 s is 9 frames. Waking in the very frame of completion lets the second move begin
// with frame 10 and end in frame 18; waking one frame late would shift both marks. No live routine
// may be left at the end.
TEST_F(TweenRoutine, ResumesInTheFrameTheTweenCompletes) {
    std::vector<std::string> marks;
    host->StartCoroutine(Swing(host->transform(), &marks));
    Frames(8, 0.05);
    EXPECT_TRUE(marks.empty());
    Frames(1, 0.05);
    EXPECT_EQ(marks, (std::vector<std::string>{"left -122 frame 9"}));
    Frames(9, 0.05);
    EXPECT_EQ(marks, (std::vector<std::string>{"left -122 frame 9", "right 138 frame 18"}));
    EXPECT_EQ(engine->routines.LiveCount(), 0u);
}

// The handle is taken by value, so the routine holds its own copy while suspended; callers pass
// temporaries, which a reference would outlive. The text tells apart a wake-up after the tween has
// ended from one that came too early.
Routine AwaitThenMark(Tween tween, std::vector<std::string>* marks) {
    co_await tween.WaitForCompletion();
    marks->push_back(tween.IsActive() ? "resumed while active" : "resumed");
}

TEST_F(TweenRoutine, AKilledOrDroppedTweenAlsoWakesItsRoutine) {
    Transform* box = NewObject("box");
    std::vector<std::string> killed;
    host->StartCoroutine(AwaitThenMark(Tweens::Scale(box, 2.0f, 10), &killed));
    Frames(2);
    // No frame runs between the kill and the check: Kill wakes the waiting routine before it
    // returns. Code after a Kill must therefore expect that routine to have already run on.
    Tweens::Kill(box);
    EXPECT_EQ(killed, (std::vector<std::string>{"resumed"}));

    std::vector<std::string> dropped;
    host->StartCoroutine(AwaitThenMark(Tweens::Scale(box, 2.0f, 10), &dropped));
    engine->scene.Destroy(box->gameObject());
    // The tween would last 10 s, so only the destruction of its box can have woken the routine
    // within these frames.
    Frames(2);
    EXPECT_EQ(dropped, (std::vector<std::string>{"resumed"}));

    std::vector<std::string> finished;
    Tween done = Tweens::Scale(host->transform(), 2.0f, 0);
    Frames(1);
    // The tween has already completed, so the routine runs through to its mark inside
    // StartCoroutine. Had it suspended, nothing would be left to wake it.
    host->StartCoroutine(AwaitThenMark(done, &finished));
    EXPECT_EQ(finished, (std::vector<std::string>{"resumed"}))
        << "an inactive tween does not suspend";
    EXPECT_EQ(engine->routines.LiveCount(), 0u);
}

TEST_F(TweenRoutine, AStoppedRoutineIsNotWokenLater) {
    std::vector<std::string> marks;
    Tween tween = Tweens::Scale(NewObject("box"), 2.0f, 0.5f);
    host->StartCoroutine(AwaitThenMark(tween, &marks));
    // The tween belongs to another object and plays on to its end, 0.5 s out of the 0.8 s run. Its
    // completion must then pass over the stopped routine, or the mark would appear.
    host->gameObject()->SetActive(false);  // stops the routine
    Frames(40);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(marks.empty());
}

}  // namespace
