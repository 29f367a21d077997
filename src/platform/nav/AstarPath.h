#pragma once
// The scene's pathfinding graph holder: the object that game code points at to have all graphs
// rescanned when the walkable shop changes. The graphs themselves are the engine's Navigation.

#include "platform/core/Behaviour.h"

class AstarPath final : public Behaviour {
public:
    // Brings the navigation mesh up to the floors and obstacles active now (only what changed).
    void Scan();
};
