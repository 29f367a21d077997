#pragma once
// Developer keys, present only in a --dev run: D wipes every saved key, Q adds money, R restarts
// the level in play, and the engine log is switched on or off at start.

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class DebugManager final : public Behaviour {
public:
    bool logEnabled = true;  // whether the engine's log is written at all

    static void Reflect(FieldTableBuilder<DebugManager>& fields);

    void Start() override;
    // D deletes every key of the settings store; the running game keeps what it already read.
    // Q adds 2000 to the money account through the GameManager (a set-up error without one).
    // R plays the level in play again from its saved progress (LevelManager::ReStartLevel).
    void Update() override;
};
