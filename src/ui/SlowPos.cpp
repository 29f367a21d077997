/*
 * An endless coroutine alternates two tweens of the local height and waits for each before
 * starting the next. Enabling the object discards the old routine and leg and begins again from
 * the start height.
 */
#include "ui/SlowPos.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

void SlowPos::Reflect(FieldTableBuilder<SlowPos>& fields) {
    fields.Field("startPosY", &SlowPos::startPosY)
        .Field("endPosY", &SlowPos::endPosY)
        .Field("time", &SlowPos::time);
}

void SlowPos::OnEnable() {
    // Stopped before the leg is killed, so that the old routine cannot answer the leg's end by
    // starting another.
    StopAllCoroutines();
    leg.Kill();
    glm::vec3 start = transform()->localPosition();
    start.y = startPosY;
    transform()->SetLocalPosition(start);
    StartCoroutine(Bob());
}

Routine SlowPos::Bob() {
    for (;;) {
        leg = Tweens::LocalMoveY(transform(), endPosY, time).SetEase(Ease::OutSine);
        co_await leg.WaitForCompletion();
        // `time` must be above 0.1 for this leg to have a length; 1 gives 0.9 s.
        leg = Tweens::LocalMoveY(transform(), startPosY, time - 0.1f).SetEase(Ease::OutSine);
        co_await leg.WaitForCompletion();
    }
}
