#pragma once
// A bot that plays the shop as a person would: it looks at what the screen shows (waiting
// customers and the service in their bubbles, free stations, the prices of the unlock points
// against the money counter, the level gate: ScreenTargets) and acts through the pointer alone,
// with taps and holds at the screen points where the main camera shows things, so the real ray
// cast decides what is hit. It takes a person's time to react between actions, drawn from its
// own random source seeded with the run's seed, so a headless run at a fixed frame duration
// repeats exactly.
//
// Timing: it acts at step 5 of a frame, before the InputService polls, so what it queues takes
// effect in that frame (add it to the engine before the InputService, as the script player is).

#include <cstdint>
#include <glm/glm.hpp>

#include "app/ScreenTargets.h"
#include "platform/core/FrameService.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"

class CustomerController;
class Engine;
class NextLevel;
class ScriptedInputBackend;

class AutoplayBot final : public FrameService {
public:
    // Reaction time between two actions, in seconds of game time.
    static constexpr float kReactMin = 0.25f;
    static constexpr float kReactMax = 0.6f;
    // A hold on the gate ends after this long so that waiting customers are served meanwhile.
    static constexpr double kLongestHold = 3.0;

    // The bot reads the scene and clock of `engine` and queues into `input`; both outlive it
    // (the engine owns the bot and the input device alike).
    AutoplayBot(Engine& engine, ScriptedInputBackend& input, uint64_t seed);

    // Step 5: the next action, when the bot has finished reacting to the last one.
    void PollInput() override;

    int actions() const { return actionCount; }

private:
    // One action, chosen by what the screen shows; false when there is nothing to do.
    bool Act(double now);
    bool ServeWaitingCustomer();
    bool BuyUnlockPoint();
    bool StartGateHold(double now);
    // While the finger is on the gate: lifts it once the gate is paid or gone, the counter
    // shows no money, or the hold has lasted long enough.
    void KeepHolding(double now);

    void Tap(glm::vec2 point);
    void React(double now);

    Engine& engine;
    ScriptedInputBackend& input;
    ScreenTargets screen;
    RandomSource pace;
    double nextActionAt = 0;
    int actionCount = 0;
    // The customer tapped last, waiting for its station tap.
    Ref<CustomerController> selected;
    // A finger is on the gate, pressed at `heldAt`; the gate reads empty once it is gone.
    bool holding = false;
    Ref<NextLevel> heldGate;
    glm::vec2 heldAt{0.0f};
    double holdStartedAt = 0;
};
