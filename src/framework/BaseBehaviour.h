#pragma once
// Base of the game's behaviours: adds delayed invocation to the engine's behaviour.

#include <functional>

#include "platform/core/Behaviour.h"

class BaseBehaviour : public Behaviour {
public:
    // Runs `action` at the end of every `delayedTimer` seconds, `loopTimes` times in a row
    // (-1: without end). Like every routine it stops when the object is deactivated.
    void RepeatAfterDelay(float delayedTimer, int loopTimes, std::function<void()> action);
    // A routine that waits `delaySeconds` of game time, then invokes `action` once; start it on
    // any behaviour.
    static Routine DelayToInvoke(std::function<void()> action, float delaySeconds);
};
