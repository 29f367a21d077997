#include "ui/TapToStart.h"

#include "levels/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"

namespace {

bool OverInterface(int pointerId) {
    EventSystem* events = Engine::Current().Service<EventSystem>();
    return events && events->IsPointerOverGameObject(pointerId);
}

// Whether the player's first touch began this frame somewhere other than on the interface.
bool FirstTouchOffInterface() {
    if (Input::touchCount() > 0) {
        const Touch first = Input::GetTouch(0);
        return first.phase == TouchPhase::Began && !OverInterface(first.fingerId);
    }
    return Input::GetMouseButtonDown(0) && !OverInterface(EventSystem::kMousePointer);
}

}  // namespace

void TapToStart::OnEnable() {
    if (!LevelManager::ShowsFirstLaunchHints()) {
        Hide();
        return;
    }
    swing.Kill();
    StartCoroutine(Hand());
}

void TapToStart::Update() {
    if (FirstTouchOffInterface()) Hide();
}

void TapToStart::Hide() {
    // Deactivating first stops the routine, so ending its leg does not start the next one.
    if (Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
    swing.Kill();
}

Routine TapToStart::Hand() {
    for (;;) {
        swing = Tweens::LocalMoveX(transform(), -122, 0.45f);
        co_await swing.WaitForCompletion();
        swing = Tweens::LocalMoveX(transform(), 138, 0.45f);
        co_await swing.WaitForCompletion();
    }
}
