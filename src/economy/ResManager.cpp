/*
 * Turns money lying in the world into a pooled UI item that flies to the money icon, and credits
 * the account when it lands. The world object is deactivated as the flight begins, so for one
 * second the amount exists only in the tween's completion callback.
 */
#include "economy/ResManager.h"

#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "ui/TransformTools.h"
#include "ui/UIManager.h"
#include "ui/VibratorManager.h"

void ResManager::Reflect(FieldTableBuilder<ResManager>& fields) {
    fields.Field("UIMoneyicon", &ResManager::UIMoneyicon);
}

void ResManager::MakeMoney(GameObject* money, int moneyCount, float /*ratio*/) {
    const glm::vec2 at = TransformTools::WorldPosToCanvas(money->transform()->position());
    GameObject* item = LPoolManager::Release(NameCode::PoolUIMoney);
    // The parent comes first because the anchored position set below is relative to it.
    item->transform()->SetParent(UIManager::instance->transform(), true);
    item->layer = NameCode::LayerUI;
    if (RectTransform* rect = item->GetComponent<RectTransform>())
        rect->SetAnchoredPosition3D({at.x, at.y, 0});
    money->SetActive(false);
    Tweens::Kill(money->transform());
    Transform* flying = item->transform();
    Tweens::Move(flying, UIMoneyicon->position(), 1.0f).OnComplete([this, moneyCount, flying] {
        Calculate(static_cast<float>(moneyCount), 1);
        flying->gameObject()->SetActive(false);
        Tweens::Kill(flying);
        VibratorManager::Trigger(0);
    });
}

void ResManager::Calculate(float money, float ratio) {
    // The whole record is copied, changed and handed back through UpdateData; before any data is
    // loaded, the default record is the starting point.
    GameData record = DataManager::gameData ? *DataManager::gameData : DefaultGameData();
    record.player.Money += Decimal::FromFloat(money * ratio);
    DataManager::UpdateData(record);
}
