/*
 * Holds the payment rules and the refusal cue for spots that are bought. The remaining cost lives
 * in the settings under a key made from the spot's object key, while the caller keeps the running
 * amount and passes it in by reference to be lowered.
 */
#include "economy/PricedSpot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "economy/GameManager.h"
#include "framework/Haptics.h"
#include "framework/NameCode.h"
#include "framework/Sounds.h"
#include "levels/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kCueSeconds = 0.45f;
constexpr float kShakeWidth = 14;  // canvas units of the label's world canvas
constexpr float kShakes = 3;
constexpr glm::vec4 kNotEnoughRed{0.9f, 0.12f, 0.1f, 1.0f};
}  // namespace

void PricedSpot::HideUnlessRevealed(GameObject& spot) {
    if (!DataManager::IsRevealed(spot)) spot.SetActive(false);
}

int PricedSpot::RemainingCost(const GameObject& spot, int price) {
    // With a price of 100, a saved 130 reads as 100 and a saved -5 as 0.
    return std::clamp(DataManager::GetKey(RemainingCostKey(spot), price), 0, price);
}

std::string PricedSpot::RemainingCostKey(const GameObject& spot) {
    return DataManager::ObjectKey(spot) + NameCode::UnLock_CurrentNeedMoney;
}

int PricedSpot::PayStep(GameManager& game, const GameObject& spot, int offered, int& owed) {
    // With 5 offered, an account of 3 pays 1, and an account of 8 that owes only 2 pays 2. An
    // empty account would still give a step of 1, so callers check for money first.
    const int step = std::min(game.Money() < offered ? 1 : offered, owed);
    if (step <= 0) return step;
    owed -= step;
    SettingsStore::Batch payment(Engine::Current().settings());
    game.UpdateMoney(-step);
    DataManager::SetKey(RemainingCostKey(spot), owed);
    return step;
}

void PricedSpot::ShowNotEnough(Text* price) {
    Haptics::Trigger(3);
    Sounds::Play(NameCode::SoundNotEnough);
    if (!price) return;
    Transform* label = price->transform();
    // The old cue must be finished before the position and colour are read below, or a label
    // caught in mid-shake would take that place and tint as its resting state.
    Tweens::Kill(label, true);
    Tweens::Kill(price, true);
    const glm::vec3 rest = label->localPosition();
    // A shake that dies away and ends where it began.
    Tweens::To([] { return 0.0f; },
               [label, rest](float t) {
                   // Three full swings: at t = 1/12 the sine peaks and the label stands about 12.8
                   // units aside, and at t = 1 the offset is 0.
                   const float swing = std::sin(t * kShakes * 2 * std::numbers::pi_v<float>);
                   label->SetLocalPosition(rest + glm::vec3(kShakeWidth * swing * (1 - t), 0, 0));
               },
               1, kCueSeconds, label->gameObject(), label)
        .SetEase(Ease::Linear);
    const glm::vec4 color = price->color;
    price->color = kNotEnoughRed;
    Tweens::Color([price] { return price->color; },
                  [price](const glm::vec4& c) { price->color = c; }, color, kCueSeconds,
                  price->gameObject(), price)
        .SetEase(Ease::InQuad);
}
