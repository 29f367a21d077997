#pragma once
// The running engine: clock, random source, routines, scene, settings store and frame services,
// and the frame loop that steps them in a fixed order. One engine is current at a time; game
// code reaches it through the static facades (Time, Random, ...).

#include <memory>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/SettingsStore.h"

class Engine {
public:
    // Becomes the current engine; when it ends, the newest engine still alive is current again.
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Never the same for two engines of one process, even at one address.
    const uint64_t serial;

    GameClock clock;
    RandomSource random;
    RoutineScheduler routines{clock};

    // An in-memory store until a persistent one is set.
    SettingsStore& settings() { return *settingsStore; }
    void SetSettings(std::unique_ptr<SettingsStore> store) { settingsStore = std::move(store); }

    FrameService* AddService(std::unique_ptr<FrameService> service);
    template <class T>
    T* Service() const {
        for (const auto& s : services)
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        return nullptr;
    }

    // One whole frame; `realSeconds` is the duration of the previous frame.
    void Frame(double realSeconds);

    Scene scene;

private:
    enum class Round { FixedUpdate, Start, Update, LateUpdate };
    void RunRound(Round round);
    void ForEachService(void (FrameService::*hook)());

    std::unique_ptr<SettingsStore> settingsStore;
    std::vector<std::unique_ptr<FrameService>> services;
    std::vector<Behaviour*> roundBuffer;
};
