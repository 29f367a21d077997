#pragma once
// Routines: C++20 coroutines stepped by the frame loop.
//
// A routine awaits WaitForSeconds (game time), WaitForSecondsRealtime, NextFrame,
// NextPhysicsStep, WaitUntil, or another Routine, which then runs nested inside it. Every frame of
// a started routine is owned by one RoutineRunner that resumes them from a flat loop, so neither
// nesting nor routines that finish at once grow the stack, and stopping destroys the whole chain.
//
// g++ 12 rules kept here: every awaitable has a user-provided constructor or is trivially
// destructible; WaitUntil predicates must be trivially destructible (capture by reference); a
// lambda coroutine must not capture, and a started routine takes no reference parameters.

#include <cstdint>
#include <exception>
#include <type_traits>

#include "platform/core/Coroutine.h"

class RoutineRunner;

class Routine {
public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }

    // Hands the frame to whoever runs it.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    // Awaiting a routine runs it as a child: the awaiting routine goes on when it finishes.
    bool await_ready() const noexcept { return !handle; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle;
};

// A started routine, as handed back by Behaviour::StartCoroutine; 0 is none.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class WaitForSeconds {
public:
    explicit WaitForSeconds(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    double seconds;
};

class WaitForSecondsRealtime {
public:
    explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    double seconds;
};

class NextFrame {
public:
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

class NextPhysicsStep {
public:
    NextPhysicsStep() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits, checking once per frame, until `predicate()` is true.
template <class F>
class WaitUntil {
    static_assert(std::is_trivially_destructible_v<F>,
                  "WaitUntil predicates must be trivially destructible (capture by reference)");

public:
    explicit WaitUntil(F predicate) : predicate(predicate) {}
    bool await_ready() { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    static bool Check(const void* self) { return static_cast<const WaitUntil*>(self)->predicate(); }
    F predicate;
};

// What a suspended runner waits for.
struct RoutineWait {
    enum class Kind { None, Frame, Seconds, RealtimeSeconds, PhysicsStep, Until, External };
    Kind kind = Kind::None;
    double until = 0;    // game or unscaled time to reach
    uint64_t stamp = 0;  // frame or physics step in which the wait began
    bool (*check)(const void*) = nullptr;
    const void* checkArg = nullptr;
};

// Sets what the runner of `h` now waits for; used by the awaitables above and by engine
// services that offer their own awaitables (a tween's completion).
void SetRoutineWait(Routine::Handle h, const RoutineWait& wait);
uint64_t CurrentFrameCount();

template <class F>
void WaitUntil<F>::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Until;
    wait.check = &WaitUntil::Check;
    wait.checkArg = this;
    wait.stamp = CurrentFrameCount();
    SetRoutineWait(h, wait);
}
