#pragma once
// Owns every started routine and resumes them at their points of the frame.

#include <memory>
#include <vector>

#include "platform/core/Routine.h"

class Behaviour;
struct GameClock;

class RoutineRunner {
public:
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::vector<Routine::Handle> stack;  // bottom is the started routine, top the innermost child
    RoutineWait wait;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const GameClock& clock) : clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    Coroutine Start(Behaviour* owner, Routine routine);
    void Stop(Coroutine routine);
    void StopAll(const Behaviour* owner);
    // The owner is going away: its routines stop and never refer to it again.
    void Forget(const Behaviour* owner);
    bool IsRunning(Coroutine routine) const;

    // Step 2 of the frame, after each physics step.
    void ResumePhysicsWaiters();
    // Step 7 of the frame: routines waiting for a frame, for seconds or for a condition.
    void ResumeFrameWaiters();
    // Resumes a routine suspended on an engine service's own awaitable (a tween's completion).
    void Wake(uint64_t runnerId);

    size_t LiveCount() const;

    // For awaitables: the runner of a suspended routine frame.
    static void SetWait(Routine::Handle h, const RoutineWait& wait);
    static void PushChild(Routine::Handle parent, Routine::Handle child);

private:
    void Step(RoutineRunner& runner);
    void Kill(RoutineRunner& runner);
    void Halt(RoutineRunner& runner);
    void Sweep();
    RoutineRunner* Find(uint64_t id) const;

    const GameClock& clock;
    std::vector<std::unique_ptr<RoutineRunner>> runners;
    uint64_t nextId = 1;
    int resumeDepth = 0;  // runners are only removed from the list when nothing walks it
};
