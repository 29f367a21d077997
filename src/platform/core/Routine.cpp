/*
 * Implements the suspending half of the awaitables. Each wait is described in a RoutineWait and
 * stored on the runner that owns the routine, after which control falls back to the scheduler's
 * loop. Awaiting another routine stores no wait and pushes its frame onto the same runner.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

// Release empties the awaited Routine, so its destructor does not destroy a frame the runner now
// owns.
void Routine::await_suspend(Handle parent) { RoutineScheduler::PushChild(parent, Release()); }

void SetRoutineWait(Routine::Handle h, const RoutineWait& wait) {
    RoutineScheduler::SetWait(h, wait);
}
uint64_t CurrentFrameCount() { return Engine::Current().clock.frameCount; }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    const GameClock& clock = Engine::Current().clock;
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Seconds;
    wait.until = clock.time + seconds;
    // The stamp holds even a wait of 0 seconds back until a later frame.
    wait.stamp = clock.frameCount;
    SetRoutineWait(h, wait);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    const GameClock& clock = Engine::Current().clock;
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealtimeSeconds;
    wait.until = clock.unscaledTime + seconds;
    wait.stamp = clock.frameCount;
    SetRoutineWait(h, wait);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Frame;
    wait.stamp = Engine::Current().clock.frameCount;
    SetRoutineWait(h, wait);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::PhysicsStep;
    // Counted in physics steps, not frames, to match the comparison in ResumePhysicsWaiters.
    wait.stamp = Engine::Current().clock.physicsStepCount;
    SetRoutineWait(h, wait);
}
