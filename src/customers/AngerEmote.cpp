/*
 * Chains two scale tweens on one transform, a pop-in and an endless throb, both measured from the
 * size that Awake stores before OnEnable sets it to zero.
 */
#include "customers/AngerEmote.h"

#include "platform/content/FieldTraits.h"
#include "platform/tween/Tweens.h"

void AngerEmote::Reflect(FieldTableBuilder<AngerEmote>& fields) {
    fields.Field("throbScale", &AngerEmote::throbScale).Field("throbTime", &AngerEmote::throbTime);
}

void AngerEmote::Awake() { restScale = transform()->localScale(); }

void AngerEmote::OnEnable() {
    Transform* emote = transform();
    Tweens::Kill(emote);
    emote->SetLocalScale(glm::vec3(0));
    const glm::vec3 swell = restScale * throbScale;
    const float time = throbTime;
    // The throb starts when the pop-in ends, so the two don't fight over the scale; from a size of
    // 1 it swings between 1 and 1.2.
    Tweens::Scale(emote, restScale, 0.25f).SetEase(Ease::OutCubic).OnComplete([emote, swell, time] {
        Tweens::Scale(emote, swell, time).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    });
}

void AngerEmote::OnDisable() { Tweens::Kill(transform()); }

void AngerEmote::Update() { facing.Face(*transform()); }
