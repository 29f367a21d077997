#pragma once
// A component with game logic: the engine calls its lifecycle steps in the order of the frame.
//
// Awake      once, the first time its object is active in the hierarchy;
// OnEnable   every time it becomes active and enabled;
// Start      once, before its first Update, never in the frame round that created it;
// Update, LateUpdate every frame; FixedUpdate every physics step (0.02 s of game time);
// OnDisable  when it stops being active and enabled; OnDestroy once, when destroyed.

#include <cstdint>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class Collider;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool enable);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    // The frame loop calls these four only on a class that overrides them (FrameStepsOf).
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}

    // Runs the routine at once up to its first wait; it then belongs to this behaviour and
    // stops when its object is deactivated or destroyed. On an inactive object nothing starts.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    Behaviour* AsBehaviour() final { return this; }

    // The frame steps a class overrides, as bits (FrameStepsOf).
    static constexpr uint8_t kStartStep = 1, kUpdateStep = 2, kLateUpdateStep = 4,
                             kFixedUpdateStep = 8;

private:
    friend class Scene;
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;

    int liveRoutines = 0;     // lets deactivation skip the scheduler when nothing runs
    uint32_t orderIndex = 0;  // place in the scene's hierarchy order of stepped behaviours
    bool isEnabled = true;
    bool awoken = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not yet answered it
    bool started = false;
    bool destroyed = false;
    // The steps of its class, set by GameObject::AddComponent. The frame loop visits a behaviour
    // only in the rounds of its steps, and one without any (renderers, colliders, UI graphics: a
    // shop holds thousands) never.
    uint8_t steps = 0;
};

// The frame steps that T, or a class between it and Behaviour, overrides: an inherited step
// names Behaviour's own member. 0 for a component that is not a behaviour.
template <class T>
constexpr uint8_t FrameStepsOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        using Inherited = void (Behaviour::*)();
        uint8_t steps = 0;
        if (!std::is_same_v<decltype(&T::Start), Inherited>) steps |= Behaviour::kStartStep;
        if (!std::is_same_v<decltype(&T::Update), Inherited>) steps |= Behaviour::kUpdateStep;
        if (!std::is_same_v<decltype(&T::LateUpdate), Inherited>)
            steps |= Behaviour::kLateUpdateStep;
        if (!std::is_same_v<decltype(&T::FixedUpdate), Inherited>)
            steps |= Behaviour::kFixedUpdateStep;
        return steps;
    }
}
