// The frame loop's rounds pass by the behaviours that lack a round's step and skip the Start
// round when nothing waits for its Start; what each behaviour receives stays the same.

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

class EngineRounds : public EngineFixture {
protected:
    template <class T>
    T* Add(const std::string& name) {
        return engine->scene.CreateObject(name)->AddComponent<T>();
    }
    // The steps the scene has noted `behaviour` lacks; -1 when it is not stepped.
    int Lacking(const Behaviour& behaviour) {
        const auto& stepped = engine->scene.SteppedInOrder();
        for (size_t i = 0; i < stepped.size(); ++i)
            if (stepped[i] == &behaviour) return engine->scene.SteppedLacking()[i];
        return -1;
    }
    uint64_t physicsSteps() const { return engine->clock.physicsStepCount; }
};

TEST_F(EngineRounds, EachBehaviourGetsTheStepsItHasAndThoseItLacksAreNoted) {
    OnlyFixed* fixed = Add<OnlyFixed>("fixed");
    OnlyLate* late = Add<OnlyLate>("late");
    LateAndUpdate* both = Add<LateAndUpdate>("both");
    Frames(30);
    // Objects made after the first steps reorder the scene; what was learnt is kept.
    Add<OnlyLate>("newcomer");
    Frames(30);
    const int frames = 60, steps = static_cast<int>(physicsSteps());
    ASSERT_GT(steps, 0);
    EXPECT_EQ(fixed->calls.fixed, steps);
    EXPECT_EQ(fixed->calls.start, 1);
    EXPECT_EQ(late->calls.late, frames);
    EXPECT_EQ(both->calls.late, frames);
    EXPECT_EQ(both->calls.update, frames);
    EXPECT_EQ(Lacking(*fixed), Behaviour::kLacksUpdate | Behaviour::kLacksLateUpdate);
    EXPECT_EQ(Lacking(*late), Behaviour::kLacksUpdate | Behaviour::kLacksFixedUpdate);
    EXPECT_EQ(Lacking(*both), Behaviour::kLacksFixedUpdate)
        << "noted for the instance, not its base class";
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
