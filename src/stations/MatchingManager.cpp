/*
 * Keeps the pool of kinds that stations register and draws a new customer's wish from it. Awake
 * and a level change empty the pool, so stations have to register afterwards.
 */
#include "stations/MatchingManager.h"

#include <algorithm>

#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

void MatchingManager::Reflect(FieldTableBuilder<MatchingManager>& fields) {
    fields.State("barberKinds", &MatchingManager::barberKinds);
}

void MatchingManager::Awake() {
    SingletonManager<MatchingManager>::Awake();
    Init();
}

void MatchingManager::Init() { barberKinds.clear(); }

void MatchingManager::AddKind(BarberKind target) {
    // One entry per kind keeps the draw even, however many stations offer it.
    if (std::find(barberKinds.begin(), barberKinds.end(), target) == barberKinds.end())
        barberKinds.push_back(target);
}

BarberKind MatchingManager::CheckKind() const {
    if (barberKinds.empty()) return BarberKind::None;
    int index = Random::Range(0, static_cast<int>(barberKinds.size()));
    const LevelManager* levels = LevelManager::Instance();
    const GameObject* level = levels ? levels->CurrentLevel() : nullptr;
    const bool wholePool = level && level->name == "Level02";
    const GameManager* game = GameManager::Instance();
    // With two stations open outside Level02 the drawn index is dropped for 0. A missing
    // GameManager counts as too few stations.
    if (!wholePool && (!game || game->barberCount < 3)) index = 0;
    return barberKinds[static_cast<size_t>(index)];
}
