#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/Guard.h"
#include "platform/store/MemorySettingsStore.h"

namespace {
// Live engines, newest last; the newest is current. Engines may end in any order.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
Engine* current = nullptr;
uint64_t enginesMade = 0;
constexpr double kStepEpsilon = 1e-9;
}  // namespace

Engine::Engine(uint64_t seed)
    : serial(++enginesMade), random(seed), settingsStore(std::make_unique<MemorySettingsStore>()) {
    LiveEngines().push_back(this);
    current = this;
}

Engine::~Engine() {
    Engine* outer = current;
    current = this;  // the scene's last callbacks run against this engine
    scene.DestroyAll();
    services.clear();
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    current = outer != this ? outer : (live.empty() ? nullptr : live.back());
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
    while (clock.fixedTime + step <= clock.time + kStepEpsilon) {
        clock.fixedTime += step;
        ++clock.physicsStepCount;
        clock.inFixedStep = true;
        RunRound(Round::FixedUpdate);
        ForEachService(&FrameService::AfterPhysicsStep);
        routines.ResumePhysicsWaiters();
        clock.inFixedStep = false;
    }

    ForEachService(&FrameService::DeliverResults);
    RunRound(Round::Start);
    ForEachService(&FrameService::PollInput);
    RunRound(Round::Update);
    routines.ResumeFrameWaiters();
    ForEachService(&FrameService::StepTweens);
    RunRound(Round::LateUpdate);
    ForEachService(&FrameService::Render);
    scene.FlushDestroyed();
}

void Engine::ForEachService(void (FrameService::*hook)()) {
    // By index: a hook may add a service (the first tween adds the tween service).
    for (size_t i = 0; i < services.size(); ++i) (services[i].get()->*hook)();
}

void Engine::RunRound(Round round) {
    if (round == Round::Start) {
        if (!scene.AwaitsStart()) return;
        scene.ClearAwaitingStart();
    }
    // A copy: callbacks may create or reorder objects; those join from the next round on. It
    // holds the behaviours whose class has this round's step; the Start round takes every one,
    // as a behaviour without a Start of its own still starts before its first step.
    const uint8_t wanted = round == Round::FixedUpdate  ? Behaviour::kFixedUpdateStep
                           : round == Round::Update     ? Behaviour::kUpdateStep
                           : round == Round::LateUpdate ? Behaviour::kLateUpdateStep
                                                        : uint8_t{0xff};
    const std::vector<Behaviour*>& stepped = scene.SteppedInOrder();
    const std::vector<uint8_t>& steps = scene.SteppedSteps();
    roundBuffer.clear();
    for (size_t i = 0; i < stepped.size(); ++i)
        if (steps[i] & wanted) roundBuffer.push_back(stepped[i]);
    for (Behaviour* behaviour : roundBuffer) {
        if (behaviour->destroyed) continue;
        // Whether it is active and enabled now: its OnEnable has run and no OnDisable answered it
        // (the scene sets the flags before any of those callbacks, so an earlier callback of this
        // round that switched it off is seen). Read from the behaviour, not from its object.
        if (!behaviour->enableCalled) {
            if (!behaviour->started) scene.NoteAwaitingStart();  // it may come back
            continue;
        }
        switch (round) {
            case Round::Start:
                if (!behaviour->started) {
                    behaviour->started = true;
                    if (behaviour->steps & Behaviour::kStartStep)
                        Guarded(*behaviour, "Start", [behaviour] { behaviour->Start(); });
                }
                break;
            case Round::FixedUpdate:
                if (behaviour->started)
                    Guarded(*behaviour, "FixedUpdate", [behaviour] { behaviour->FixedUpdate(); });
                break;
            case Round::Update:
                if (behaviour->started)
                    Guarded(*behaviour, "Update", [behaviour] { behaviour->Update(); });
                break;
            case Round::LateUpdate:
                if (behaviour->started)
                    Guarded(*behaviour, "LateUpdate", [behaviour] { behaviour->LateUpdate(); });
                break;
        }
    }
}
