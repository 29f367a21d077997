#include "economy/PricedSpot.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"

void PricedSpot::HideUnlessRevealed(GameObject& spot) {
    if (!DataManager::IsRevealed(spot)) spot.SetActive(false);
}

int PricedSpot::RemainingCost(const GameObject& spot, int price) {
    return std::clamp(DataManager::GetKey(RemainingCostKey(spot), price), 0, price);
}

std::string PricedSpot::RemainingCostKey(const GameObject& spot) {
    return DataManager::ObjectKey(spot) + NameCode::UnLock_CurrentNeedMoney;
}

int PricedSpot::PayStep(GameManager& game, const GameObject& spot, int offered, int& owed) {
    const int step = std::min(game.Money() < offered ? 1 : offered, owed);
    if (step <= 0) return step;
    owed -= step;
    SettingsStore::Batch payment(Engine::Current().settings());
    game.UpdateMoney(-step);
    DataManager::SetKey(RemainingCostKey(spot), owed);
    return step;
}
