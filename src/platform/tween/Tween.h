#pragma once
// A handle to one running tween or sequence of the engine's tween service (Tweens.h). Handles
// are small values: copy them freely. A handle to a tween that completed, was killed or was
// dropped reads as not active, and every call on it does nothing.
//
// Configure a tween in the frame that creates it (before its first step at step 8 of the
// frame): SetDelay and SetLoops change its timeline, SetEase, SetUpdate and the callbacks may
// change at any time. A tween appended to a sequence is driven by that sequence from then on.

#include <cstdint>
#include <functional>

#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate forward and back
};

class TweenCompletion;

class Tween {
public:
    Tween() = default;

    // Created and neither completed, killed nor dropped. A tween inside a sequence is active
    // while its sequence is.
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    // Seconds before the first step moves anything; OnStart fires when the delay is over.
    Tween& SetDelay(float seconds);
    // `loops` > 0 runs that many; -1 runs without end (inside a sequence it counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: steps on unscaled time, so it runs while the time scale is 0. Default: game time.
    // Inside a sequence only the sequence's own setting counts.
    Tween& SetUpdate(bool unscaledTime);

    // OnStart: when its first step moves it (start values are read then). OnUpdate: once per
    // step that moves it, after the new value is written. OnStepComplete: at the end of each
    // loop. OnComplete: once, when the last loop ends (the handle already reads as not active).
    Tween& OnStart(std::function<void()> action);
    Tween& OnUpdate(std::function<void()> action);
    Tween& OnStepComplete(std::function<void()> action);
    Tween& OnComplete(std::function<void()> action);

    // Ends it now. With `complete` it first jumps to its end (an endless one to the end of its
    // current loop), firing the callbacks on the way and OnComplete; without, no callback fires
    // and values stay where they are. On a tween inside a sequence this ends the sequence.
    void Kill(bool complete = false);

    // `co_await tween.WaitForCompletion()` inside a routine resumes it when the tween completes,
    // and also when it is killed or dropped without completing, so a routine never waits on a
    // tween that will not come. A tween that is not active does not suspend at all.
    TweenCompletion WaitForCompletion() const;

    friend bool operator==(const Tween& a, const Tween& b) = default;

protected:
    friend class Tweens;
    Tween(uint32_t index, uint32_t generation) : index(index), generation(generation) {}

    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t index = kNone;
    uint32_t generation = 0;
};

// A timeline of tweens, pauses and callbacks that plays as one tween (with its own loops,
// delay, callbacks and curve; a sequence's default curve is Linear). Times are laid out when
// the sequence first steps, so a tween may still be configured after it was appended.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of everything added so far.
    Sequence& Append(Tween tween);
    // At the start time of the tween added last by Append, Join or Insert.
    Sequence& Join(Tween tween);
    // At `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> action);
    Sequence& InsertCallback(float seconds, std::function<void()> action);

private:
    friend class Tweens;
    Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

// The awaitable of Tween::WaitForCompletion.
class TweenCompletion {
public:
    explicit TweenCompletion(Tween tween) : tween(tween) {}
    bool await_ready() const { return !tween.IsActive(); }
    bool await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    Tween tween;
};
