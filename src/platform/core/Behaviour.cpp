/*
 * Keeps a behaviour's enabled flag in step with its OnEnable and OnDisable callbacks, and hands
 * its coroutines to the current engine's scheduler with the behaviour as their owner.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Scene.h"

Behaviour::~Behaviour() {
    // Engine::Current() throws when no engine is running, which must not happen in a destructor.
    if (liveRoutines > 0 && Engine::HasCurrent()) Engine::Current().routines.Forget(this);
}

void Behaviour::SetEnabled(bool enable) {
    if (isEnabled == enable) return;
    isEnabled = enable;
    GameObject* object = gameObject();
    // On an inactive object only the flag changes; no callback runs.
    if (!object || !object->activeInHierarchy() || destroyed) return;
    if (enable && awoken && !enableCalled) {
        // Set before the callback, so an OnEnable that calls SetEnabled(false) finds it true and
        // gets its OnDisable.
        enableCalled = true;
        object->scene().NoteEnabledChange(*this);
        Guarded(*this, "OnEnable", [this] { OnEnable(); });
    } else if (!enable && enableCalled) {
        enableCalled = false;
        object->scene().NoteEnabledChange(*this);
        Guarded(*this, "OnDisable", [this] { OnDisable(); });
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return isEnabled && gameObject() && gameObject()->activeInHierarchy();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject()->activeInHierarchy()) {
        Log::Write("Coroutine couldn't be started because the game object '" + gameObject()->name +
                   "' is inactive!");
        return {};
    }
    return Engine::Current().routines.Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine routine) { Engine::Current().routines.Stop(routine); }

void Behaviour::StopAllCoroutines() { Engine::Current().routines.StopAll(this); }
