#include "player/RandomMove.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

void RandomMove::Reflect(FieldTableBuilder<RandomMove>& fields) {
    fields.Field("speed", &RandomMove::speed);
}

void RandomMove::Update() {
    if (Tweens::IsTweening(transform())) return;
    const glm::vec3 target = GetRandomPos();
    const glm::vec3 away = transform()->localPosition() - target;
    const float distance = glm::length(away);
    // At the origin there is no way to face; the object keeps its rotation.
    transform()->SetForward(away);
    if (speed <= 0) return;
    tweener = Tweens::LocalMove(transform(), target, distance / speed).SetEase(Ease::Linear);
}
