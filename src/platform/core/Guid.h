#pragma once
// Globally unique identifiers in their standard text form.

#include <string>

class Guid {
public:
    // A random (version 4) GUID, written as 32 lower-case hex digits in groups of 8-4-4-4-12.
    // It comes from a source of its own, seeded by the system: drawing one changes nothing in a
    // seeded run of the game, and two runs with the same seed still name their files apart.
    static std::string NewGuid();
};
