/*
 * Plays the game through the scripted input device, choosing each tap or hold from what the screen
 * shows. PollInput drives it: a hold in progress comes first, then the wait for the next action
 * time, then at most one new action. Serving a customer takes two actions, with `selected`
 * carrying the customer from one to the next. A gate hold likewise spans many polls, and its state
 * is kept from press to release.
 */
#include "app/AutoplayBot.h"

#include "customers/CustomerController.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "stations/Barber_Pos.h"

namespace {

// Summed frame durations fall a hair short of a round time; that must not cost a frame.
constexpr double kDueEpsilon = 1e-9;

}  // namespace

AutoplayBot::AutoplayBot(Engine& runningEngine, ScriptedInputBackend& device, uint64_t seed)
    : engine(runningEngine), input(device), screen(runningEngine.scene), pace(seed ^ 0x5eedb07ULL) {
    // A person looks at the shop for a moment before the first tap.
    React(engine.clock.time);
}

void AutoplayBot::PollInput() {
    const double now = engine.clock.time;
    if (holding) {
        KeepHolding(now);
        return;
    }
    // With an action due at 1.0 and a clock at 0.9999999999, the added 1e-9 lets it happen now and
    // not a frame later.
    if (now + kDueEpsilon < nextActionAt) return;
    if (Act(now)) {
        ++actionCount;
        React(now);
    } else {
        // Nothing to do: look again a little later.
        nextActionAt = now + pace.Range(kReactMin, kReactMax) * 0.5;
    }
}

// The order is the priority: money is spent only when no customer can be tapped, and a gate is
// held only when no unlock point can be bought.
bool AutoplayBot::Act(double now) {
    if (ServeWaitingCustomer()) return true;
    if (BuyUnlockPoint()) return true;
    return StartGateHold(now);
}

bool AutoplayBot::ServeWaitingCustomer() {
    // The second tap of an assignment: the station, if the tapped customer still waits for one.
    if (CustomerController* customer = selected.get()) {
        // Cleared before the checks, so a customer who can no longer be served is dropped and a
        // new choice is made below in the same call.
        selected = nullptr;
        if (ScreenTargets::ServiceInBubble(*customer) &&
            ScreenTargets::Shown(customer->gameObject()))
            if (Barber_Pos* station = screen.FreeStationFor(*customer))
                if (const auto point = screen.StationPoint(*station)) {
                    Tap(*point);
                    return true;
                }
    }
    // The first tap: the most impatient waiting customer that a free station can serve.
    CustomerController* chosen = nullptr;
    glm::vec2 chosenAt{0.0f};
    float leastPatience = 2.0f;
    for (CustomerController* customer : engine.scene.FindObjectsOfType<CustomerController>()) {
        if (!ScreenTargets::Shown(customer->gameObject()) ||
            !ScreenTargets::ServiceInBubble(*customer))
            continue;
        // A customer is picked only if a station is free already, since the next action has to tap
        // one.
        if (!screen.FreeStationFor(*customer)) continue;
        const auto point = screen.CustomerPoint(*customer);
        if (!point) continue;
        const float patience = ScreenTargets::PatienceShown(*customer);
        // The strict comparison keeps the first of equals: patience 0.7, 0.4, 0.4 picks the second
        // customer.
        if (patience < leastPatience) {
            leastPatience = patience;
            chosen = customer;
            chosenAt = *point;
        }
    }
    if (!chosen) return false;
    selected = chosen;
    Tap(chosenAt);
    return true;
}

bool AutoplayBot::BuyUnlockPoint() {
    const std::optional<int> money = ScreenTargets::MoneyShown();
    if (!money) return false;
    for (UnLocak_Base* point : engine.scene.FindObjectsOfType<UnLocak_Base>()) {
        if (!ScreenTargets::Shown(point->gameObject())) continue;
        const std::optional<int> price = ScreenTargets::PriceShown(*point);
        // Takes the first affordable point, not the cheapest: with 50 shown and prices 80, 50, 20
        // it taps the one for 50.
        if (!price || *price > *money) continue;
        if (const auto at = screen.UnlockPoint(*point)) {
            Tap(*at);
            return true;
        }
    }
    return false;
}

bool AutoplayBot::StartGateHold(double now) {
    const std::optional<int> money = ScreenTargets::MoneyShown();
    if (!money || *money <= 0) return false;
    for (NextLevel* gate : engine.scene.FindObjectsOfType<NextLevel>()) {
        if (!ScreenTargets::Shown(gate->gameObject())) continue;
        const auto at = screen.GatePoint(*gate);
        if (!at) continue;
        // From here PollInput goes to KeepHolding until the release; only the press is queued now.
        holding = true;
        heldGate = gate;
        heldAt = *at;
        holdStartedAt = now;
        input.Queue(InputEvent::MouseDown(heldAt));
        return true;
    }
    return false;
}

void AutoplayBot::KeepHolding(double now) {
    const NextLevel* gate = heldGate.get();
    const std::optional<int> money = ScreenTargets::MoneyShown();
    // The hold ends when the gate is gone or hidden, the money shown is zero or unreadable, or
    // kLongestHold is reached.
    const bool goOn = gate && ScreenTargets::Shown(gate->gameObject()) && money && *money > 0 &&
                      now - holdStartedAt + kDueEpsilon < kLongestHold;
    if (goOn) return;
    // Released at the remembered point, because the gate may no longer exist to ask.
    input.Queue(InputEvent::MouseUp(heldAt));
    holding = false;
    heldGate = nullptr;
    // Draws a fresh pause, as the one set at the press kept running during the hold.
    React(now);
}

void AutoplayBot::Tap(glm::vec2 point) { input.Tap(point); }

void AutoplayBot::React(double now) { nextActionAt = now + pace.Range(kReactMin, kReactMax); }
