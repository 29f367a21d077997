/*
 * Runs the game loop: each frame advances the clock, catches up on fixed physics steps, then takes
 * behaviours, services and waiting routines through a set order of phases. Engines can nest, with
 * the newest becoming current and the outer one restored on destruction. Destroyed objects are
 * flushed only after the last phase, because the rounds work on raw pointers.
 */
#include "platform/Engine.h"

#include <stdexcept>

#include "platform/Behaviour.h"
#include "platform/Guard.h"
#include "platform/MemorySettingsStore.h"

namespace {
Engine* current = nullptr;
// Absorbs rounding in the summed times, so a step due exactly now is not put off to the next
// frame.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

Engine::Engine(uint64_t seed) : random(seed), settingsStore(std::make_unique<MemorySettingsStore>()) {
    previous = current;
    current = this;
}

Engine::~Engine() {
    Engine* outer = current;
    current = this;  // the scene's last callbacks run against this engine
    scene.DestroyAll();
    services.clear();
    // If another engine was current, it stays current; otherwise the one before this takes over
    // again.
    current = outer == this ? previous : outer;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running");
    return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

FrameService* Engine::AddService(std::unique_ptr<FrameService> service) {
    services.push_back(std::move(service));
    return services.back().get();
}

void Engine::Frame(double realSeconds) {
    clock.BeginFrame(realSeconds);

    const double step = clock.fixedDeltaTime;
    // With a step of 0.02 and 0.05 seconds to cover, two steps run and 0.01 carries over; a short
    // frame may run none.
    while (clock.fixedTime + step <= clock.time + kStepEpsilon) {
        clock.fixedTime += step;
        ++clock.physicsStepCount;
        clock.inFixedStep = true;
        RunRound(Round::FixedUpdate);
        for (auto& service : services) service->AfterPhysicsStep();
        routines.ResumePhysicsWaiters();
        clock.inFixedStep = false;
    }

    for (auto& service : services) service->DeliverResults();
    // Start comes after the physics steps, so a new behaviour gets its first FixedUpdate in a
    // later frame at the earliest.
    RunRound(Round::Start);
    for (auto& service : services) service->PollInput();
    RunRound(Round::Update);
    routines.ResumeFrameWaiters();
    for (auto& service : services) service->StepTweens();
    RunRound(Round::LateUpdate);
    for (auto& service : services) service->Render();
    scene.FlushDestroyed();
}

void Engine::RunRound(Round round) {
    // A copy: callbacks may create or reorder objects; those join from the next round on.
    roundBuffer = scene.BehavioursInOrder();
    for (Behaviour* behaviour : roundBuffer) {
        // Checked at each turn, since an earlier callback in the round may have destroyed or
        // disabled this one.
        if (behaviour->destroyed || !behaviour->isActiveAndEnabled()) continue;
        switch (round) {
            case Round::Start:
                if (!behaviour->started) {
                    // Set before the call, so a Start that fails is not tried again.
                    behaviour->started = true;
                    Guarded(*behaviour, "Start", [behaviour] { behaviour->Start(); });
                }
                break;
            case Round::FixedUpdate:
                if (behaviour->started) Guarded(*behaviour, "FixedUpdate", [behaviour] { behaviour->FixedUpdate(); });
                break;
            case Round::Update:
                if (behaviour->started) Guarded(*behaviour, "Update", [behaviour] { behaviour->Update(); });
                break;
            case Round::LateUpdate:
                if (behaviour->started) Guarded(*behaviour, "LateUpdate", [behaviour] { behaviour->LateUpdate(); });
                break;
        }
    }
}
