/*
 * Ties an arrow's visibility to a stored progress key. OnEnable reads the key and shows or hides
 * arrow and tip together, while the player's touch stores 0 so that later activations hide them
 * again. Start and Update only animate.
 */
#include "ui/ArrowMark.h"

#include <array>

#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "ui/MsgTips.h"

std::span<const EnumEntry> EnumEntries(ArrowMark::IsEnable) {
    static constexpr std::array<EnumEntry, 2> entries{{{"Yes", 1}, {"No", 0}}};
    return entries;
}

void ArrowMark::Reflect(FieldTableBuilder<ArrowMark>& fields) {
    fields.Field("isEnable", &ArrowMark::isEnable)
        .Field("moveSpeed", &ArrowMark::moveSpeed)
        .Field("rotateSpeed", &ArrowMark::rotateSpeed);
}

void ArrowMark::Start() {
    Tweens::MoveY(transform(), 1.5f, moveSpeed)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

void ArrowMark::OnEnable() {
    // A key that was never stored reads as -1 and counts as hidden. A reveal therefore has to
    // store 1 before it activates the object, or this call switches it straight off again.
    const bool shown = DataManager::GetKey(Key(), -1) == 1;
    if (GameObject* tip = Tip()) tip->SetActive(shown);
    gameObject()->SetActive(shown);
}

void ArrowMark::OnDisable() {
    if (GameObject* tip = Tip()) tip->SetActive(false);
}

void ArrowMark::Update() {
    // Scaling by the frame time keeps the speed independent of the frame rate; at 10 degrees per
    // second a full turn takes 36 seconds.
    transform()->Rotate({0, rotateSpeed * Time::deltaTime(), 0}, Space::Self);
}

void ArrowMark::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag(NameCode::Player)) return;
    // Stored before the object goes inactive, so the key already says hidden when anything reacts
    // to that.
    DataManager::SetKey(Key(), 0);
    gameObject()->SetActive(false);
    if (GameObject* tip = Tip()) tip->SetActive(false);
}

// Null when the object has no MsgTips or its UI is unset, so callers test the result.
GameObject* ArrowMark::Tip() const {
    const MsgTips* tips = GetComponent<MsgTips>();
    Transform* label = tips ? tips->UI.get() : nullptr;
    return label ? label->gameObject() : nullptr;
}

// The object key, level prefix and name, as every revealable object's: the progress steps
// store 1 under it when they reveal the arrow.
std::string ArrowMark::Key() const { return DataManager::ObjectKey(*gameObject()); }
