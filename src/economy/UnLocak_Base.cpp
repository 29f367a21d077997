#include "economy/UnLocak_Base.h"

#include "economy/GameManager.h"
#include "economy/Price.h"
#include "economy/PricedSpot.h"
#include "framework/Haptics.h"
#include "framework/NameCode.h"
#include "framework/Sounds.h"
#include "levels/DataManager.h"
#include "levels/LevelManager.h"
#include "levels/LevelMessage.h"
#include "levels/ProcessManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UnLocak_Base::Reflect(FieldTableBuilder<UnLocak_Base>& fields) {
    fields.Field("UnlockedObj", &UnLocak_Base::UnlockedObj)
        .Field("nextProcess", &UnLocak_Base::nextProcess)
        .Field("fillImage", &UnLocak_Base::fillImage)
        .Field("totalNeedMoney", &UnLocak_Base::totalNeedMoney)
        .Range(kLowestPrice, kHighestPrice)
        .State("currentNeedMoney", &UnLocak_Base::currentNeedMoney)
        .Field("needMoney_Tmp", &UnLocak_Base::needMoney_Tmp);
}

void UnLocak_Base::OnEnable() { PricedSpot::HideUnlessRevealed(*gameObject()); }

void UnLocak_Base::Awake() {
    currentNeedMoney = PricedSpot::RemainingCost(*gameObject(), totalNeedMoney);
    UpdateFillImage();
}

void UnLocak_Base::UpdateBar() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->Money() < currentNeedMoney) {
        PricedSpot::ShowNotEnough(needMoney_Tmp.get());
        return;
    }
    // The price leaves the account in the same commit that records the purchase, so a run that
    // ends in between neither loses the money nor gets the station for free.
    SettingsStore::Batch purchase(Engine::Current().settings());
    game->UpdateMoney(-currentNeedMoney);
    ShowLockObj();
}

void UnLocak_Base::UpdateBar(int costSpeed) {
    GameManager* game = GameManager::Instance();
    if (!game || game->Money() <= 0 || currentNeedMoney <= 0) return;
    // The last payment and the unlock it pays for are saved as one.
    SettingsStore::Batch payment(Engine::Current().settings());
    if (PricedSpot::PayStep(*game, *gameObject(), costSpeed, currentNeedMoney) <= 0) return;
    UpdateFillImage();
    if (currentNeedMoney > 0) return;
    DataManager::SetKey(DataManager::ObjectKey(*gameObject()), 0);
    ShowLockObj();
}

void UnLocak_Base::ShowLockObj() {
    Haptics::Trigger(1);
    Sounds::Play(NameCode::SoundUnlock);
    DataManager::SetKey(DataManager::ObjectKey(*gameObject()), 0);
    gameObject()->SetActive(false);
    // The revealed objects lie in this level: their keys take this point's root name.
    const std::string level = transform()->root()->gameObject()->name.substr(0, 7);
    for (const Ref<GameObject>& unlocked : UnlockedObj) {
        if (!unlocked) continue;
        DataManager::SetKey(level + unlocked->name, 1);
        unlocked->SetActive(true);
    }
    // An obstacle blocks paths by its size at the scan, so the navigation is rebuilt while the
    // revealed objects stand at their full size, before they shrink to pop in. Entering the next
    // step rebuilds it after that step's own reveals.
    bool entered = false;
    if (nextProcess != EnumProcess::None) {
        const LevelManager* levels = LevelManager::Instance();
        if (LevelMessage* message = levels ? levels->GetLevelMessage() : nullptr)
            entered = message->m_ProcessManager &&
                      message->m_ProcessManager->SetCurrentProcess(nextProcess, nullptr);
    }
    if (!entered)
        if (GameManager* game = GameManager::Instance()) game->AStarScan();
    for (const Ref<GameObject>& unlocked : UnlockedObj) {
        if (!unlocked) continue;
        unlocked->transform()->SetLocalScale(glm::vec3(0));
        Tweens::Scale(unlocked->transform(), glm::vec3(1), 0.8f).SetEase(Ease::OutCubic);
    }
}

void UnLocak_Base::UpdateFillImage() {
    if (needMoney_Tmp) needMoney_Tmp->text = std::to_string(currentNeedMoney);
    if (fillImage && totalNeedMoney != 0)
        fillImage->SetFillAmount(static_cast<float>(totalNeedMoney - currentNeedMoney) /
                                 static_cast<float>(totalNeedMoney));
}
