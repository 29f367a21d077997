/*
 * Takes the payment for the level gate one frame at a time. UpdateBar passes each frame's offer to
 * PricedSpot, which lowers currentNeedMoney and saves it; the label, fill, sound, buzz and flying
 * money then follow. Once nothing is owed, the scene's GateListeners are told first and the
 * caller's callback runs last. Holds are told apart by frame numbers alone, so the caller has to
 * offer in every frame for a hold to go on.
 */
#include "economy/NextLevel.h"

#include <algorithm>
#include <array>
#include <string>

#include "economy/GameManager.h"
#include "economy/GateListener.h"
#include "economy/MoneyCounter.h"
#include "economy/Price.h"
#include "economy/PricedSpot.h"
#include "framework/Haptics.h"
#include "framework/NameCode.h"
#include "framework/ShowPart.h"
#include "framework/Sounds.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
// Above VibratorManager's cool-down, so every tick's buzz is felt.
constexpr double kTickSeconds = 0.1;
constexpr float kFlightSeconds = 0.35f;

// Made once: a hold allocates nothing per frame.
const std::string& GateTick(int step) {
    static const auto names = [] {
        std::array<std::string, NameCode::SoundGateTickSteps> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = NameCode::SoundGateTick + std::to_string(i);
        return all;
    }();
    // A hold that outlasts the steps stays on the last tick.
    return names[static_cast<size_t>(std::clamp(step, 0, NameCode::SoundGateTickSteps - 1))];
}
}  // namespace

void NextLevel::Reflect(FieldTableBuilder<NextLevel>& fields) {
    fields.Field("fillImage", &NextLevel::fillImage)
        .Field("totalNeedMoney", &NextLevel::totalNeedMoney)
        .Range(kLowestPrice, kHighestPrice)
        .State("costSpeed", &NextLevel::costSpeed)
        .State("currentNeedMoney", &NextLevel::currentNeedMoney)
        .Field("needMoney_Tmp", &NextLevel::needMoney_Tmp)
        .Field("nextLevel_Tmp", &NextLevel::nextLevel_Tmp)
        .Field("ui_Money", &NextLevel::ui_Money);
}

void NextLevel::OnEnable() { PricedSpot::HideUnlessRevealed(*gameObject()); }

void NextLevel::Awake() {
    // 0 is a paid gate: a run that ended between the last payment and the level change.
    currentNeedMoney = PricedSpot::RemainingCost(*gameObject(), totalNeedMoney);
    UpdateFillImage();
    // The labels are chosen only here: a gate paid off during play keeps its price label, which
    // then reads 0.
    const bool paid = IsPaid();
    ShowPart(needMoney_Tmp.get(), !paid);
    ShowPart(ui_Money.get(), !paid);
    ShowPart(nextLevel_Tmp.get(), paid);
}

void NextLevel::UpdateBar(int offered, const std::function<void()>& completedCallback) {
    const uint64_t frame = Time::frameCount();
    // After an offer in frame 100, a call in 101 continues the hold and one in 102 starts a new
    // one. The frame is stored before the early returns below, so frames that pay nothing still
    // belong to the hold and do not repeat the not-enough cue.
    const bool newHold = frame != lastOfferFrame + 1;
    lastOfferFrame = frame;
    // Zero lets the first paying frame of a hold tick at once.
    if (newHold) nextTickTime = 0;
    if (currentNeedMoney > 0) {
        GameManager* game = GameManager::Instance();
        if (!game) return;
        if (game->Money() <= 0) {
            if (newHold) PricedSpot::ShowNotEnough(needMoney_Tmp.get());
            return;
        }
        if (PricedSpot::PayStep(*game, *gameObject(), offered, currentNeedMoney) <= 0) return;
        UpdateFillImage();
        PayingFeedback(offered);
        if (currentNeedMoney > 0) return;
    }
    for (GateListener* listener : gameObject()->scene().FindObjectsOfType<GateListener>(true))
        listener->OnGatePaid();
    if (completedCallback) completedCallback();
}

void NextLevel::PayingFeedback(int offered) {
    const double now = Time::time();
    if (now < nextTickTime) return;
    nextTickTime = now + kTickSeconds;
    // The hold offers one more every fifth of a second: the tick steps up every other fifth.
    Sounds::Play(GateTick(offered / 2));
    Haptics::Trigger(1);
    FlyMoneyToGate();
}

void NextLevel::FlyMoneyToGate() {
    MoneyCounter* counter = MoneyCounter::Current();
    Transform* icon = counter ? counter->MoneyIcon() : nullptr;
    if (!icon) return;
    const Transform* price = needMoney_Tmp ? needMoney_Tmp->transform() : transform();
    GameObject* item = counter->LaunchMoneyItem(counter->CanvasPoint(price->position()));
    Transform* flying = item->transform();
    // The item was launched over the price, so its world position there is the end of the flight.
    // It has to be read before the item jumps to the icon.
    const glm::vec3 gate = flying->position();
    flying->SetPosition(icon->position());
    Tweens::Move(flying, gate, kFlightSeconds).OnComplete([item] { item->SetActive(false); });
}

// Shows the share still owed, so the bar empties as money goes in: 25 left of 100 gives a fill of
// 0.25.
void NextLevel::UpdateFillImage() {
    if (needMoney_Tmp) needMoney_Tmp->text = std::to_string(currentNeedMoney);
    if (fillImage && totalNeedMoney != 0)
        fillImage->SetFillAmount(static_cast<float>(currentNeedMoney) /
                                 static_cast<float>(totalNeedMoney));
}
