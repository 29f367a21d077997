#include "economy/NextLevel.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "economy/Price.h"
#include "framework/NameCode.h"
#include "framework/ShowPart.h"
#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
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

void NextLevel::OnEnable() {
    if (!DataManager::IsRevealed(*gameObject())) gameObject()->SetActive(false);
}

void NextLevel::Awake() {
    // Payments lower the remaining cost from the full price to 0, which means paid (a run that
    // ended between the last payment and the level change). A value beyond either end is
    // damaged (or the overshoot an earlier version stored) and reads as that end.
    currentNeedMoney =
        std::clamp(DataManager::GetKey(RemainingCostKey(), totalNeedMoney), 0, totalNeedMoney);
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
        // The last payment takes only what is still owed.
        const int step = std::min(game->Money() < offered ? 1 : offered, currentNeedMoney);
        if (step <= 0) return;
        currentNeedMoney -= step;
        {
            // What leaves the account and what the gate still asks are saved in one commit.
            SettingsStore::Batch payment(Engine::Current().settings());
            game->UpdateMoney(-step);
            DataManager::SetKey(RemainingCostKey(), currentNeedMoney);
        }
        UpdateFillImage();
        if (currentNeedMoney > 0) return;
    }
    if (completedCallback) completedCallback();
}

std::string NextLevel::RemainingCostKey() const {
    return DataManager::ObjectKey(*gameObject()) + NameCode::UnLock_CurrentNeedMoney;
}

void NextLevel::UpdateFillImage() {
    if (needMoney_Tmp) needMoney_Tmp->text = std::to_string(currentNeedMoney);
    if (fillImage && totalNeedMoney != 0)
        fillImage->SetFillAmount(static_cast<float>(currentNeedMoney) /
                                 static_cast<float>(totalNeedMoney));
}
