#pragma once
// Runs one lifecycle callback; an exception is logged with the object and component and the
// loop goes on.

#include <exception>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void LogCallbackException(const Component& component, const char* step, const std::string& what);

template <class F>
void Guarded(Component& component, const char* step, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogCallbackException(component, step, e.what());
    } catch (...) {
        LogCallbackException(component, step, "unknown exception");
    }
}
