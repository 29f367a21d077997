#pragma once
// State that one run of the game keeps, held by the current engine: made at the first use in the
// run and gone with its engine, so the next run (a test, a fuzz input) starts from the defaults.
// Outside any run (a device or bridge tested on its own) the process keeps one copy.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/FrameService.h"

// T is a default-constructible FrameService that takes no part in the frame.
template <class T>
T& RunState() {
    if (!Engine::HasCurrent()) {
        static T outsideAnyRun;
        return outsideAnyRun;
    }
    // Found once per engine: pools and switches ask for their state in every frame.
    static uint64_t foundFor = 0;
    static T* found = nullptr;
    Engine& engine = Engine::Current();
    if (foundFor != engine.serial) {
        found = engine.Service<T>();
        if (!found) found = static_cast<T*>(engine.AddService(std::make_unique<T>()));
        foundFor = engine.serial;
    }
    return *found;
}
