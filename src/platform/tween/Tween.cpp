/*
 * Implements the handle side of the tween service: a call looks the service up, resolves the
 * handle's index and generation to a record and works on that, or does nothing when either is
 * gone. Setters go through Tweens::Editable and the sequence builders through Tweens::AddItem. The
 * awaitable leaves the routine's runner id on the record, and the service wakes that runner when
 * the tween ends.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <utility>

#include "platform/core/RoutineScheduler.h"
#include "platform/tween/Tweens.h"

bool Tween::IsActive() const {
    Tweens* tweens = Tweens::Find();
    if (!tweens) return false;
    Tweens::Record* record = tweens->Resolve(*this);
    // A child record stays State::Live after its sequence has ended, so the state of the root
    // decides.
    return record && tweens->Live(tweens->RootOf(*record));
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* record = Tweens::Editable(*this)) record->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* record = Tweens::Editable(*this)) {
        // A negative delay becomes 0. The span set below starts after it ends, which fails the
        // range check in QuickStep and sends the next step the long way.
        record->delay = std::max(0.0f, seconds);
        record->legStart = 1;  // the cached loop span is void
        record->legEnd = 0;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* record = Tweens::Editable(*this)) {
        // 0 becomes one loop, and every negative count becomes the endless -1.
        record->loops = loops < 0 ? -1 : std::max(1, loops);
        record->loopType = type;
        record->legStart = 1;  // the cached loop span is void
        record->legEnd = 0;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* record = Tweens::Editable(*this)) record->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> action) {
    if (auto* record = Tweens::Editable(*this)) record->onStart = std::move(action);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
    if (auto* record = Tweens::Editable(*this)) {
        // Read before the move, which leaves `action` in an unspecified state.
        record->hasUpdate = static_cast<bool>(action);
        record->onUpdate = std::move(action);
    }
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> action) {
    if (auto* record = Tweens::Editable(*this)) record->onStepComplete = std::move(action);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (auto* record = Tweens::Editable(*this)) record->onComplete = std::move(action);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* record = Tweens::Editable(*this)) {
        // Editable returned a record, so the service exists here.
        Tweens& tweens = *Tweens::Find();
        tweens.KillRecord(tweens.RootOf(*record), complete);
    }
}

TweenCompletion Tween::WaitForCompletion() const { return TweenCompletion(*this); }

Sequence& Sequence::Append(Tween tween) {
    // AddItem keeps the record's index, not this pointer to the local parameter.
    if (Tweens* tweens = Tweens::Find())
        tweens->AddItem(*this, Tweens::SequenceOp::Append, 0, &tween, nullptr);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (Tweens* tweens = Tweens::Find())
        tweens->AddItem(*this, Tweens::SequenceOp::Join, 0, &tween, nullptr);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    if (Tweens* tweens = Tweens::Find())
        tweens->AddItem(*this, Tweens::SequenceOp::Insert, seconds, &tween, nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval carries neither child nor callback; Layout only moves the end of the timeline by
    // it.
    if (Tweens* tweens = Tweens::Find())
        tweens->AddItem(*this, Tweens::SequenceOp::Interval, seconds, nullptr, nullptr);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
    if (Tweens* tweens = Tweens::Find())
        tweens->AddItem(*this, Tweens::SequenceOp::Callback, 0, nullptr, std::move(action));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> action) {
    if (Tweens* tweens = Tweens::Find())
        tweens->AddItem(*this, Tweens::SequenceOp::InsertCallback, seconds, nullptr,
                        std::move(action));
    return *this;
}

bool TweenCompletion::await_suspend(Routine::Handle h) const {
    Tweens* tweens = Tweens::Find();
    RoutineRunner* runner = h.promise().runner;
    Tweens::Record* record = tweens ? tweens->Resolve(tween) : nullptr;
    // Outside a started routine nothing could wake it: go on at once rather than hang.
    if (!record || !runner || !tween.IsActive()) return false;
    // The runner waits on this tween's own record even if it sits inside a sequence; WakeWaiters
    // walks down through the children to reach it.
    record->waiters.push_back(runner->id);
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::External;
    wait.stamp = CurrentFrameCount();
    SetRoutineWait(h, wait);
    return true;
}
