/*
 * An endless coroutine alternates two scale tweens, one out to `endScale` and one back, each
 * awaited before the next. Enabling the object ends what is left of the earlier run and begins
 * again.
 */
#include "ui/SlowScale.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

void SlowScale::Reflect(FieldTableBuilder<SlowScale>& fields) {
    fields.Field("endScale", &SlowScale::endScale)
        .Field("time", &SlowScale::time)
        .State("startLocalScale", &SlowScale::startLocalScale);
}

void SlowScale::OnEnable() {
    startLocalScale = glm::vec3(1.0f);
    StopAllCoroutines();
    // Follows the stopping of the coroutine, so that the old routine cannot start a further leg
    // when this one ends.
    leg.Kill();
    transform()->SetLocalScale(startLocalScale);
    StartCoroutine(Swell());
}

Routine SlowScale::Swell() {
    for (;;) {
        leg = Tweens::Scale(transform(), endScale, time).SetEase(Ease::OutSine);
        co_await leg.WaitForCompletion();
        // Needs a `time` above 0.1; 1 gives 0.9 s.
        leg = Tweens::Scale(transform(), startLocalScale, time - 0.1f).SetEase(Ease::OutSine);
        co_await leg.WaitForCompletion();
    }
}
