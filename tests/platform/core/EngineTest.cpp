// The frame loop's rounds visit only the behaviours whose class has the round's step and skip
// the Start round when nothing waits for its Start; what each behaviour receives stays the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "support/EngineFixture.h"

namespace {

struct Calls {
    int start = 0, fixed = 0, update = 0, late = 0;
};

class OnlyFixed : public Behaviour {
public:
    Calls calls;
    void Start() override { ++calls.start; }
    void FixedUpdate() override { ++calls.fixed; }
};

class OnlyLate : public Behaviour {
public:
    Calls calls;
    void LateUpdate() override { ++calls.late; }
};

// Inherits its LateUpdate, adds an Update.
class LateAndUpdate final : public OnlyLate {
public:
    void Update() override { ++calls.update; }
};

// Data for others to read: no frame step, yet it is switched on like any behaviour.
class NoSteps final : public Behaviour {
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

class EngineRounds : public EngineFixture {
protected:
    template <class T>
    T* Add(const std::string& name) {
        return engine->scene.CreateObject(name)->AddComponent<T>();
    }
    // The steps the scene lists `behaviour` for; -1 when it is not stepped at all.
    int Steps(const Behaviour& behaviour) {
        const auto& stepped = engine->scene.SteppedInOrder();
        for (size_t i = 0; i < stepped.size(); ++i)
            if (stepped[i] == &behaviour) return engine->scene.SteppedSteps()[i];
        return -1;
    }
    uint64_t physicsSteps() const { return engine->clock.physicsStepCount; }
};

TEST_F(EngineRounds, EachBehaviourGetsTheStepsItHas) {
    OnlyFixed* fixed = Add<OnlyFixed>("fixed");
    OnlyLate* late = Add<OnlyLate>("late");
    LateAndUpdate* both = Add<LateAndUpdate>("both");
    Frames(30);
    // Objects made after the first steps reorder the scene.
    Add<OnlyLate>("newcomer");
    Frames(30);
    const int frames = 60, steps = static_cast<int>(physicsSteps());
    ASSERT_GT(steps, 0);
    EXPECT_EQ(fixed->calls.fixed, steps);
    EXPECT_EQ(fixed->calls.start, 1);
    EXPECT_EQ(late->calls.late, frames);
    EXPECT_EQ(both->calls.late, frames);
    EXPECT_EQ(both->calls.update, frames);
}

// The rounds a behaviour is listed for come from its class before its first frame, so no round
// visits it to find out that it lacks the round's step; a subclass's own step counts, and the
// list survives the order being rebuilt.
TEST_F(EngineRounds, ABehaviourIsListedOnlyForTheStepsOfItsClassFromTheStart) {
    OnlyLate* late = Add<OnlyLate>("late");
    LateAndUpdate* both = Add<LateAndUpdate>("both");
    OnlyFixed* fixed = Add<OnlyFixed>("fixed");
    NoSteps* data = Add<NoSteps>("data");
    const auto expectListed = [&] {
        EXPECT_EQ(Steps(*late), Behaviour::kLateUpdateStep) << "never in an Update round";
        EXPECT_EQ(Steps(*both), Behaviour::kLateUpdateStep | Behaviour::kUpdateStep);
        EXPECT_EQ(Steps(*fixed), Behaviour::kStartStep | Behaviour::kFixedUpdateStep);
        EXPECT_EQ(Steps(*data), -1) << "a behaviour without steps is never visited";
    };
    expectListed();
    Frames(1);
    EXPECT_EQ(both->calls.update, 1);
    Add<OnlyLate>("newcomer");
    Frames(5);
    expectListed();
    EXPECT_EQ(both->calls.update, 6);
    EXPECT_EQ(data->enables, 1);
}

// Whatever starts a behaviour late, its Start comes before its first step.
struct LateStartCase {
    const char* name;
    void (*begin)(OnlyFixed&);  // before the first frames
    void (*later)(OnlyFixed&);  // once everything else has started
};

class EngineLateStart : public EngineRounds, public ::testing::WithParamInterface<LateStartCase> {};

TEST_P(EngineLateStart, StartsBeforeItsFirstStep) {
    Add<OnlyLate>("settled");
    OnlyFixed* waiting = Add<OnlyFixed>("waiting");
    GetParam().begin(*waiting);
    Frames(10);
    EXPECT_EQ(waiting->calls.start, 0);
    GetParam().later(*waiting);
    Frames(1);
    EXPECT_EQ(waiting->calls.start, 1);
    EXPECT_EQ(waiting->calls.fixed, 0) << "the frame's physics steps come before its Start";
    const uint64_t stepsAfterStart = physicsSteps();
    Frames(10);
    EXPECT_EQ(waiting->calls.fixed, static_cast<int>(physicsSteps() - stepsAfterStart));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLateStart,
    ::testing::Values(LateStartCase{"SwitchedOnAgain", [](OnlyFixed& b) { b.SetEnabled(false); },
                                    [](OnlyFixed& b) { b.SetEnabled(true); }},
                      LateStartCase{"ObjectActivated",
                                    [](OnlyFixed& b) { b.gameObject()->SetActive(false); },
                                    [](OnlyFixed& b) { b.gameObject()->SetActive(true); }},
                      LateStartCase{"ParentActivated",
                                    [](OnlyFixed& b) {
                                        GameObject* parent =
                                            b.gameObject()->scene().CreateObject("parent");
                                        parent->SetActive(false);
                                        b.transform()->SetParent(parent->transform());
                                    },
                                    [](OnlyFixed& b) {
                                        b.transform()->parent()->gameObject()->SetActive(true);
                                    }}),
    [](const ::testing::TestParamInfo<LateStartCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
