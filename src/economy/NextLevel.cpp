#include "economy/NextLevel.h"

#include "economy/GameManager.h"
#include "economy/Price.h"
#include "economy/PricedSpot.h"
#include "framework/ShowPart.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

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
    const bool paid = IsPaid();
    ShowPart(needMoney_Tmp.get(), !paid);
    ShowPart(ui_Money.get(), !paid);
    ShowPart(nextLevel_Tmp.get(), paid);
}

void NextLevel::UpdateBar(int offered, const std::function<void()>& completedCallback) {
    if (currentNeedMoney > 0) {
        GameManager* game = GameManager::Instance();
        if (!game || game->Money() <= 0) return;
        if (PricedSpot::PayStep(*game, *gameObject(), offered, currentNeedMoney) <= 0) return;
        UpdateFillImage();
        if (currentNeedMoney > 0) return;
    }
    if (completedCallback) completedCallback();
}

void NextLevel::UpdateFillImage() {
    if (needMoney_Tmp) needMoney_Tmp->text = std::to_string(currentNeedMoney);
    if (fillImage && totalNeedMoney != 0)
        fillImage->SetFillAmount(static_cast<float>(currentNeedMoney) /
                                 static_cast<float>(totalNeedMoney));
}
