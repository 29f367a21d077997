#pragma once
// A demo of a component command: tools that list a component's commands offer Test().

#include "platform/core/Behaviour.h"

class ContextMemuDemo final : public Behaviour {
public:
    // Writes the log line "Test".
    void Test();
};
