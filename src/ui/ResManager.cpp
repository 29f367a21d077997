/*
 * Swaps a money object in the world for an item on the canvas, flies that to the icon and credits
 * the amount only on landing. The flight's completion calls Calculate, which changes a copy of the
 * saved record and hands it to DataManager.
 */
#include "ui/ResManager.h"

#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "ui/UIManager.h"
#include "ui/VibratorManager.h"

void ResManager::Reflect(FieldTableBuilder<ResManager>& fields) {
    fields.Field("UIMoneyicon", &ResManager::UIMoneyicon);
}

void ResManager::MakeMoney(GameObject* money, int moneyCount, float /*ratio*/) {
    UIManager& ui = *UIManager::instance;
    GameObject* item = ui.LaunchMoneyItem(ui.CanvasPoint(money->transform()->position()));
    money->SetActive(false);
    // Ends the tweens still running on the money object, now that it is hidden.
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
    // Without a loaded record the credit is added to the default one.
    GameData record = DataManager::gameData() ? *DataManager::gameData() : DefaultGameData();
    record.player.Money += Decimal::FromFloat(money * ratio);
    DataManager::UpdateData(record);
}
