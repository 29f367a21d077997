#pragma once
// A component with game logic: the engine calls its lifecycle steps in the order of the frame.
//
// Awake      once, the first time its object is active in the hierarchy;
// OnEnable   every time it becomes active and enabled;
// Start      once, before its first Update, never in the frame round that created it;
// Update, LateUpdate every frame; FixedUpdate every physics step (0.02 s of game time);
// OnDisable  when it stops being active and enabled; OnDestroy once, when destroyed.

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
    virtual void Start() {}
    // The base versions of the three steps do nothing but tell the frame loop that the class has
    // no such step, so that it passes this behaviour by in that round from then on (a shop steps
    // thousands of behaviours, most of them in one round only). An override never calls them.
    virtual void Update() { NoteLacking(kLacksUpdate); }
    virtual void LateUpdate() { NoteLacking(kLacksLateUpdate); }
    virtual void FixedUpdate() { NoteLacking(kLacksFixedUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}

    // Runs the routine at once up to its first wait; it then belongs to this behaviour and
    // stops when its object is deactivated or destroyed. On an inactive object nothing starts.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    Behaviour* AsBehaviour() final { return this; }

    // Whether the class implements any of Start, Update, LateUpdate and FixedUpdate. Classes
    // that hold data for others to read (renderers, colliders, UI graphics) answer false, and the
    // frame loop passes them by: a shop holds thousands of them.
    virtual bool TakesFrameSteps() const { return true; }

    // The steps a behaviour is known to lack, as bits.
    static constexpr uint8_t kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksFixedUpdate = 4;

private:
    friend class Scene;
    friend class Engine;
    friend class RoutineScheduler;
    void NoteLacking(uint8_t step);

    int liveRoutines = 0;     // lets deactivation skip the scheduler when nothing runs
    uint32_t orderIndex = 0;  // place in the scene's hierarchy order of stepped behaviours
    bool isEnabled = true;
    bool awoken = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not yet answered it
    bool started = false;
    bool destroyed = false;
    uint8_t lacking = 0;  // kLacks* bits
};
