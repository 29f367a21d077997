/*
 * Tests coroutines that a behaviour starts and the frame loop resumes: waits on game time, real
 * time, frames, physics steps and conditions, as well as nesting, stopping and exceptions. The
 * routines report through pointers to variables of the test, usually by recording the clock at the
 * moment they resume. The tests then advance the engine by frames of known length and compare
 * those records, or count live coroutine frames with FrameGuard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BaseBehaviour.h"
#include "platform/core/Behaviour.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

class Host : public Behaviour {};

// Coroutines without captures; state comes in by pointer parameters that outlive the routine.
Routine WaitSecondsThenMark(double seconds, std::vector<double>* marks) {
    co_await WaitForSeconds(seconds);
    marks->push_back(Engine::Current().clock.time);
}

Routine CountFrames(int frames, std::vector<uint64_t>* seen) {
    for (int i = 0; i < frames; ++i) {
        // The wait comes before the record, so the frame in which the routine was started would
        // appear only if the wait resumed too early.
        co_await NextFrame();
        seen->push_back(Engine::Current().clock.frameCount);
    }
}

Routine CountPhysicsSteps(int steps, std::vector<uint64_t>* seen) {
    for (int i = 0; i < steps; ++i) {
        co_await NextPhysicsStep();
        seen->push_back(Engine::Current().clock.physicsStepCount);
    }
}

struct Tracker {
    int alive = 0;
    int destroyed = 0;
};

// Counts its own construction and destruction so a test sees every frame die exactly once.
class FrameGuard {
public:
    explicit FrameGuard(Tracker* tracker) : tracker(tracker) { ++tracker->alive; }
    ~FrameGuard() {
        --tracker->alive;
        ++tracker->destroyed;
    }
    // A copy would lower alive on destruction without ever having raised it.
    FrameGuard(const FrameGuard&) = delete;

private:
    Tracker* tracker;
};

Routine Innermost(Tracker* tracker) {
    FrameGuard guard(tracker);
    // Long enough to keep the whole chain suspended, so in these tests it ends only by being
    // stopped or destroyed.
    co_await WaitForSeconds(100);
}

Routine Middle(Tracker* tracker) {
    FrameGuard guard(tracker);
    co_await Innermost(tracker);
}

// The flag is set only if Middle runs to its end; a stopped chain must leave it false. Each of the
// three nested routines holds one guard, so a suspended chain counts as 3 alive.
Routine Outer(Tracker* tracker, bool* resumedAfterChild) {
    FrameGuard guard(tracker);
    co_await Middle(tracker);
    *resumedAfterChild = true;
}

Routine FinishesAtOnce() { co_return; }

Routine ManyImmediateChildren(int count, int* done) {
    for (int i = 0; i < count; ++i) co_await FinishesAtOnce();
    *done = count;
}

class RoutineTest : public EngineFixture {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        host = engine->scene.CreateObject("host")->AddComponent<Host>();
    }
};

struct SecondsCase {
    float timeScale;
    double wait;
    bool resumes;
};

void PrintTo(const SecondsCase& c, std::ostream* out) {
    *out << "scale " << c.timeScale << " wait " << c.wait;
}

class RoutineSeconds : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSeconds, WaitsGameTimeUnderTheTimeScale) {
    engine->clock.timeScale = GetParam().timeScale;
    std::vector<double> marks;
    host->StartCoroutine(WaitSecondsThenMark(GetParam().wait, &marks));
    Frames(600, 0.02);  // 12 s of frames
    // With a time scale of 0 game time stands still, so even a short wait must not end in 600
    // frames.
    if (!GetParam().resumes) {
        EXPECT_TRUE(marks.empty());
        return;
    }
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_GE(marks[0] + 1e-9, GetParam().wait);
    // The routine must resume in the first frame that reaches its time. At scale 0.5 a frame adds
    // 0.01 s of game time, so a wait of 2.0 is marked from 2.0 up to 2.01; the 1e-9 allows for
    // rounding.
    EXPECT_LT(marks[0], GetParam().wait + 0.02 * GetParam().timeScale + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineSeconds,
                         ::testing::Values(SecondsCase{1.0f, 3.5, true},
                                           SecondsCase{0.5f, 2.0, true},
                                           SecondsCase{0.0f, 0.5, false},
                                           SecondsCase{1.0f, 0.0, true}),
                         PrintedCaseName());

TEST_F(RoutineTest, RealtimeWaitsRunWhileGameTimeStands) {
    engine->clock.timeScale = 0;
    bool done = false;
    // A static function with parameters instead of a capturing lambda: parameters are copied into
    // the coroutine frame, while captures stay in the closure and would be gone after it is
    // destroyed.
    struct Local {
        static Routine Run(bool* flag) {
            co_await WaitForSecondsRealtime(1.0);
            *flag = true;
        }
    };
    host->StartCoroutine(Local::Run(&done));
    // 49 frames make 0.98 s, just short of the wait; two more make 1.02 s.
    Frames(49, 0.02);
    EXPECT_FALSE(done);
    Frames(2, 0.02);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameNeverInTheStartingFrame) {
    std::vector<uint64_t> seen;
    Frames(1);
    host->StartCoroutine(CountFrames(3, &seen));
    // Started after frame 1, the routine resumes in frames 2, 3 and 4; by the fourth of these
    // frames it has finished and adds nothing.
    Frames(4);
    EXPECT_EQ(seen, (std::vector<uint64_t>{2, 3, 4}));
}

TEST_F(RoutineTest, PhysicsStepWaitsFollowTheFixedStep) {
    std::vector<uint64_t> seen;
    host->StartCoroutine(CountPhysicsSteps(3, &seen));
    Frames(1, 0.05);  // two steps of 0.02 are due
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2}));
    Frames(1, 0.01);  // 0.06 of game time: the third step
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, StoppingANestedRoutineDestroysEveryFrameOnce) {
    Tracker tracker;
    bool resumed = false;
    Coroutine running = host->StartCoroutine(Outer(&tracker, &resumed));
    Frames(3);
    EXPECT_EQ(tracker.alive, 3);
    // Stopping the outer routine must also destroy the two it waits for, innermost included,
    // without resuming any of them.
    host->StopCoroutine(running);
    EXPECT_EQ(tracker.alive, 0);
    EXPECT_EQ(tracker.destroyed, 3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(engine->routines.LiveCount(), 0u);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
    Tracker tracker;
    bool resumed = false;
    host->StartCoroutine(Outer(&tracker, &resumed));
    host->gameObject()->SetActive(false);
    EXPECT_EQ(tracker.alive, 0);

    host->gameObject()->SetActive(true);
    host->StartCoroutine(Outer(&tracker, &resumed));
    // No frame has run since the start, so StartCoroutine itself runs the routine down to its
    // first real wait.
    EXPECT_EQ(tracker.alive, 3);
    engine->scene.Destroy(host->gameObject());
    Frames(1);
    EXPECT_EQ(tracker.alive, 0);
    // Three frames from the run ended by deactivation and three from the run ended by destruction.
    EXPECT_EQ(tracker.destroyed, 6);
}

TEST_F(RoutineTest, ARoutineStartedOnAnInactiveObjectDoesNotRun) {
    host->gameObject()->SetActive(false);
    std::vector<uint64_t> seen;
    EXPECT_FALSE(host->StartCoroutine(CountFrames(1, &seen)));
    Frames(3);
    EXPECT_TRUE(seen.empty());
}

TEST_F(RoutineTest, ChildrenThatFinishAtOnceDoNotGrowTheStack) {
    int done = 0;
    // No frame is run here: all 200000 children finish inside this call. If each one resumed its
    // parent through a nested call, the stack would grow with the count.
    host->StartCoroutine(ManyImmediateChildren(200000, &done));
    EXPECT_EQ(done, 200000);
}

TEST_F(RoutineTest, TheParentGoesOnInTheFrameItsChildFinishes) {
    struct Local {
        static Routine Child(std::vector<uint64_t>* seen) {
            co_await NextFrame();
            seen->push_back(Engine::Current().clock.frameCount);
        }
        static Routine Parent(std::vector<uint64_t>* seen) {
            co_await Child(seen);
            seen->push_back(Engine::Current().clock.frameCount);
        }
    };
    std::vector<uint64_t> seen;
    host->StartCoroutine(Local::Parent(&seen));
    Frames(2);
    // Both entries are 1: the parent does not lose a frame between the end of its child and its
    // own next line.
    EXPECT_EQ(seen, (std::vector<uint64_t>{1, 1}));
}

TEST_F(RoutineTest, AnExceptionInARoutineIsLoggedAndEndsIt) {
    struct Local {
        static Routine Throws() {
            co_await NextFrame();
            throw std::runtime_error("bad state");
        }
    };
    host->StartCoroutine(Local::Throws());
    Frames(2);
    EXPECT_TRUE(log->Contains("Exception in a routine of host (Host): bad state"));
    // A routine that threw must also leave the list of live ones, not just stop running.
    EXPECT_EQ(engine->routines.LiveCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    struct Local {
        static Routine Run(const int* counter, bool* done) {
            co_await WaitUntil([counter] { return *counter >= 3; });
            *done = true;
        }
    };
    int counter = 0;
    bool done = false;
    host->StartCoroutine(Local::Run(&counter, &done));
    for (int i = 0; i < 3; ++i) {
        // Checked with the counter at 0, 1 and 2; the third increment makes the condition true,
        // and the frame after it ends the wait.
        EXPECT_FALSE(done);
        ++counter;
        Frames(1);
    }
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, DelayedInvocationOfTheBaseBehaviour) {
    BaseBehaviour* base = engine->scene.CreateObject("base")->AddComponent<BaseBehaviour>();
    std::vector<double> calls;
    base->RepeatAfterDelay(0.5f, 3, [&calls] { calls.push_back(Engine::Current().clock.time); });
    int once = 0;
    base->StartCoroutine(BaseBehaviour::DelayToInvoke([&once] { ++once; }, 2.0f));
    RunFor(4.0, 0.02);
    ASSERT_EQ(calls.size(), 3u);
    // The tolerance is one frame of 0.02 s plus a little for rounding, as a call can come only on
    // a frame.
    EXPECT_NEAR(calls[0], 0.5, 0.021);
    EXPECT_NEAR(calls[1], 1.0, 0.021);
    EXPECT_NEAR(calls[2], 1.5, 0.021);
    EXPECT_EQ(once, 1);

    std::vector<double> endless;
    // A count of -1 repeats without end: 5 s at one call per 0.5 s gives the 10 calls expected
    // below.
    base->RepeatAfterDelay(0.5f, -1, [&endless] { endless.push_back(0); });
    RunFor(5.0, 0.02);
    EXPECT_EQ(endless.size(), 10u);
}

}  // namespace
