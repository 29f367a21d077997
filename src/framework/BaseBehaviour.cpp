/*
 * Runs delayed actions as routines that take the action by value, so it stays alive across the
 * waits after the caller has returned.
 */
#include "framework/BaseBehaviour.h"

namespace {
Routine Repeat(float delayedTimer, int loopTimes, std::function<void()> action) {
    // A count of 0 runs nothing.
    for (int loop = 0; loopTimes < 0 || loop < loopTimes; ++loop) {
        co_await WaitForSeconds(delayedTimer);
        action();
    }
}
}  // namespace

void BaseBehaviour::RepeatAfterDelay(float delayedTimer, int loopTimes,
                                     std::function<void()> action) {
    StartCoroutine(Repeat(delayedTimer, loopTimes, std::move(action)));
}

Routine BaseBehaviour::DelayToInvoke(std::function<void()> action, float delaySeconds) {
    co_await WaitForSeconds(delaySeconds);
    action();
}
