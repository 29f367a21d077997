/*
 * Keeps the run's counter beside a reference to the behaviour behind it; a lookup tests that
 * reference first, so a destroyed screen gives null and not a dangling pointer.
 */
#include "economy/MoneyCounter.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/RunState.h"

namespace {
struct CounterSlot final : FrameService {
    Ref<Behaviour> owner;
    MoneyCounter* counter = nullptr;
};
}  // namespace

MoneyCounter* MoneyCounter::Current() {
    const CounterSlot& slot = RunState<CounterSlot>();
    return slot.owner ? slot.counter : nullptr;
}

void MoneyCounter::RegisterCounter(Behaviour& owner) {
    CounterSlot& slot = RunState<CounterSlot>();
    slot.owner = &owner;
    slot.counter = this;
}
