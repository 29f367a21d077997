/*
 * Runs routines as stacks of coroutine frames, one stack per runner, with the innermost awaited
 * routine on top. Start runs a routine up to its first wait, and later the Resume passes and Wake
 * call Step on runners whose wait is over. Step loops until the stack waits again, empties, fails
 * or is asked to stop, and in the last three cases Kill destroys what is left. Finished runners
 * stay in the list until Sweep runs with no resume in progress, so references held by outer calls
 * remain valid.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// Absorbs rounding in summed times: ten additions of 0.1 give 0.9999999999999999, which must still
// satisfy a wait of 1 second.
constexpr double kTimeEpsilon = 1e-9;

RoutineRunner* RunnerOf(Routine::Handle h) { return h.promise().runner; }
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& runner : runners) {
        // With the owner cleared, Kill skips the live count it would otherwise lower through this
        // pointer.
        runner->owner = nullptr;  // owners may be gone already
        Kill(*runner);
    }
}

void RoutineScheduler::SetWait(Routine::Handle h, const RoutineWait& wait) {
    if (RoutineRunner* runner = RunnerOf(h)) runner->wait = wait;
}

void RoutineScheduler::PushChild(Routine::Handle parent, Routine::Handle child) {
    RoutineRunner* runner = RunnerOf(parent);
    // The child shares its parent's runner, so its waits are stored in the same place. It is not
    // resumed here: Step finds it on top of the stack and runs it, which keeps nesting off the
    // call stack.
    child.promise().runner = runner;
    runner->stack.push_back(child);
}

Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    auto runner = std::make_unique<RoutineRunner>();
    runner->id = nextId++;
    runner->owner = owner;
    if (owner) ++owner->liveRoutines;
    handle.promise().runner = runner.get();
    runner->stack.push_back(handle);
    // Refers to the runner itself, not its slot in the list, so it survives the list growing when
    // the routine starts others.
    RoutineRunner& started = *runner;
    runners.push_back(std::move(runner));
    ++resumeDepth;
    Step(started);
    --resumeDepth;
    return started.finished ? Coroutine{} : Coroutine{started.id};
}

void RoutineScheduler::Step(RoutineRunner& runner) {
    runner.running = true;
    while (!runner.stack.empty()) {
        Routine::Handle top = runner.stack.back();
        // Cleared before resuming, so that afterwards a kind of None shows that no wait was
        // recorded.
        runner.wait = RoutineWait{};
        top.resume();
        if (runner.stopRequested) break;
        // An error ends the whole chain: it is logged here and not rethrown into the parent that
        // awaited the failed routine.
        if (std::exception_ptr error = top.promise().exception) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            std::string where = "a routine";
            if (runner.owner)
                where =
                    runner.owner->gameObject()->ScenePath() + " (" + runner.owner->TypeName() + ")";
            Log::Write("Exception in a routine of " + where + ": " + what);
            break;
        }
        if (top.done()) {
            // A finished child is removed and the loop goes round, resuming its parent right after
            // the co_await in the same pass.
            top.destroy();
            runner.stack.pop_back();
            continue;
        }
        if (runner.stack.back() != top) continue;  // a child was pushed: run it now
        if (runner.wait.kind == RoutineWait::Kind::None) {
            // Suspended on an awaitable that is not ours: treat it as a frame wait.
            runner.wait.kind = RoutineWait::Kind::Frame;
            runner.wait.stamp = clock.frameCount;
        }
        runner.running = false;
        return;
    }
    runner.running = false;
    Kill(runner);
}

void RoutineScheduler::Kill(RoutineRunner& runner) {
    if (runner.finished) return;
    // Set before frames are destroyed, so a destructor in a frame that stops this same routine
    // returns at once, and the owner's count drops just once.
    runner.finished = true;
    if (runner.owner) --runner.owner->liveRoutines;
    // Innermost first: a parent's frame never outlives the child it awaits.
    while (!runner.stack.empty()) {
        Routine::Handle h = runner.stack.back();
        runner.stack.pop_back();
        h.destroy();
    }
}

void RoutineScheduler::Halt(RoutineRunner& runner) {
    // A running routine cannot lose its frame under its feet: it ends at its next wait.
    if (runner.running) {
        runner.stopRequested = true;
    } else {
        Kill(runner);
    }
}

void RoutineScheduler::Stop(Coroutine routine) {
    if (RoutineRunner* runner = Find(routine.id)) Halt(*runner);
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& runner : runners)
        if (runner->owner == owner && !runner->finished) Halt(*runner);
}

void RoutineScheduler::Forget(const Behaviour* owner) {
    for (auto& runner : runners) {
        if (runner->owner != owner || runner->finished) continue;
        // Cleared before halting, because a running routine ends later, when the owner may no
        // longer exist. Kill then leaves the owner's count alone, and a logged error names just "a
        // routine".
        runner->owner = nullptr;
        Halt(*runner);
    }
}

bool RoutineScheduler::IsRunning(Coroutine routine) const {
    const RoutineRunner* runner = Find(routine.id);
    // A routine that has been asked to stop already counts as not running, though its frame lives
    // until its next wait.
    return runner && !runner->finished && !runner->stopRequested;
}

RoutineRunner* RoutineScheduler::Find(uint64_t id) const {
    if (id == 0) return nullptr;
    for (const auto& runner : runners)
        if (runner->id == id) return runner.get();
    return nullptr;
}

void RoutineScheduler::ResumePhysicsWaiters() {
    ++resumeDepth;
    // Goes by index because a resumed routine may start another and reallocate the list. Newcomers
    // are visited in this pass too, but their stamp holds them back.
    for (size_t i = 0; i < runners.size(); ++i) {
        RoutineRunner& runner = *runners[i];
        if (runner.finished || runner.running || runner.wait.kind != RoutineWait::Kind::PhysicsStep)
            continue;
        // A wait begun at step count 7 is over once the count reaches 8.
        if (clock.physicsStepCount > runner.wait.stamp) Step(runner);
    }
    --resumeDepth;
    Sweep();
}

void RoutineScheduler::ResumeFrameWaiters() {
    ++resumeDepth;
    for (size_t i = 0; i < runners.size(); ++i) {
        RoutineRunner& runner = *runners[i];
        // A running routine may have led to this call, and resuming a coroutine that is not
        // suspended is undefined behaviour.
        if (runner.finished || runner.running) continue;
        const RoutineWait& wait = runner.wait;
        if (clock.frameCount <= wait.stamp) continue;  // never in the frame the wait began
        bool due = false;
        switch (wait.kind) {
            case RoutineWait::Kind::Frame:
                due = true;
                break;
            case RoutineWait::Kind::Seconds:
                due = clock.time + kTimeEpsilon >= wait.until;
                break;
            case RoutineWait::Kind::RealtimeSeconds:
                due = clock.unscaledTime + kTimeEpsilon >= wait.until;
                break;
            case RoutineWait::Kind::Until:
                // The argument points to the WaitUntil object inside the suspended frame, which
                // stays alive as long as the wait does.
                due = wait.check(wait.checkArg);
                break;
            // Physics and external waits are not due here: ResumePhysicsWaiters and Wake handle
            // them.
            default:
                break;
        }
        if (due) Step(runner);
    }
    --resumeDepth;
    Sweep();
}

void RoutineScheduler::Wake(uint64_t runnerId) {
    RoutineRunner* runner = Find(runnerId);
    // A late or repeated wake does nothing when the runner is gone, finished, or no longer in an
    // external wait.
    if (!runner || runner->finished || runner->running ||
        runner->wait.kind != RoutineWait::Kind::External)
        return;
    ++resumeDepth;
    Step(*runner);
    --resumeDepth;
}

void RoutineScheduler::Sweep() {
    // Erasing during a resume would free runners that Step and the loops above still refer to.
    if (resumeDepth > 0) return;
    runners.erase(
        std::remove_if(runners.begin(), runners.end(),
                       [](const std::unique_ptr<RoutineRunner>& r) { return r->finished; }),
        runners.end());
}

size_t RoutineScheduler::LiveCount() const {
    return static_cast<size_t>(
        std::count_if(runners.begin(), runners.end(),
                      [](const std::unique_ptr<RoutineRunner>& r) { return !r->finished; }));
}
