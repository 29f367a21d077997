#include "economy/NextLevel.h"

#include "economy/GameManager.h"
#include "economy/Price.h"
#include "framework/NameCode.h"
#include "framework/ShowPart.h"
#include "levels/DataManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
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
    currentNeedMoney =
        DataManager::GetKey(DataManager::ObjectKey(*gameObject()) + NameCode::UnLock_CurrentNeedMoney, totalNeedMoney);
    // Payments only lower the remaining cost from the full one to 0; anything else is damaged.
    if (currentNeedMoney < 0 || currentNeedMoney > totalNeedMoney) currentNeedMoney = totalNeedMoney;
    UpdateFillImage();
    const bool paid = IsPaid();
    ShowPart(needMoney_Tmp.get(), !paid);
    ShowPart(ui_Money.get(), !paid);
    ShowPart(nextLevel_Tmp.get(), paid);
}

void NextLevel::UpdateBar(int offered, const std::function<void()>& completedCallback) {
    if (currentNeedMoney <= 0) {
        if (completedCallback) completedCallback();
        return;
    }
    GameManager* game = GameManager::Instance();
    if (!game || game->Money() <= 0) return;
    const int step = game->Money() < offered ? 1 : offered;
    currentNeedMoney -= step;
    {
        // What leaves the account and what the gate still asks are saved in one commit.
        SettingsStore::Batch payment(Engine::Current().settings());
        game->UpdateMoney(-step);
        DataManager::SetKey(DataManager::ObjectKey(*gameObject()) + NameCode::UnLock_CurrentNeedMoney, currentNeedMoney);
    }
    UpdateFillImage();
    if (currentNeedMoney > 0) return;
    currentNeedMoney = 0;
    if (needMoney_Tmp) needMoney_Tmp->text = "0";
    if (completedCallback) completedCallback();
}

void NextLevel::UpdateFillImage() {
    if (needMoney_Tmp) needMoney_Tmp->text = std::to_string(currentNeedMoney);
    if (fillImage && totalNeedMoney != 0)
        fillImage->SetFillAmount(static_cast<float>(currentNeedMoney) / static_cast<float>(totalNeedMoney));
}
