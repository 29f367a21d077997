#include "levels/LevelManager.h"

#include <limits>
#include <stdexcept>

#include "customers/CustomerManager.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/GameManager.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "levels/LevelMessage.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "stations/MatchingManager.h"

namespace {
template <class Manager>
Manager& Required(const char* name) {
    Manager* manager = Manager::Instance();
    if (!manager) throw std::logic_error(std::string("the level change needs the ") + name);
    return *manager;
}

constexpr size_t kMostLevels = 1000;

// Each entry must be a level: a template whose root carries a LevelMessage. A station or a prop
// in the list would be instantiated as the shop and leave nothing to play. The names are known
// templates by now: a rule runs only on a list that passed its kind's check.
void CheckLevels(const Json& levels, CheckContext& context, const std::string& pointer) {
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        if (levels[i].is_null()) {
            context.Error(at, "expected a level template, found null");
        } else if (const std::string name = levels[i].get<std::string>();
                   !context.TemplateRootHas(name, &FieldTraits<Ref<LevelMessage>>::Accepts)) {
            context.Error(at, "template '" + name + "' is not a level: its root has no LevelMessage");
        }
    }
}
}  // namespace

void LevelManager::Reflect(FieldTableBuilder<LevelManager>& fields) {
    fields.Field("levels", &LevelManager::levels)
        .Required()
        .Count(1, kMostLevels)
        .Rule(CheckLevels)
        .Field("levelNumText", &LevelManager::levelNumText)
        .Field("isUsePre", &LevelManager::isUsePre)
        .State("levelParent", &LevelManager::levelParent)
        .State("currentLevel", &LevelManager::currentLevel)
        .State("levelNum", &LevelManager::levelNum);
}

void LevelManager::Awake() {
    SingletonManager<LevelManager>::Awake();
    levelParent = gameObject()->scene().CreateObject("LevelParent");
    levelNum = isUsePre ? DataManager::GetKey(NameCode::LevelNum, 1) : 1;
    // A stored number below 1 would index before the first level.
    if (levelNum < 1) {
        Log::Write("The stored level number " + std::to_string(levelNum) + " is below 1; level 1 is played");
        levelNum = 1;
    }
    LoadLevel();
}

void LevelManager::LoadLevel() {
    const int count = static_cast<int>(levels.size());
    if (count == 0) throw std::logic_error("LevelManager has no level templates");
    const int index = levelNum > count ? Random::Range(0, count) : levelNum - 1;
    const TemplateRef& level = levels[index];
    if (!level) throw std::logic_error("LevelManager: level " + std::to_string(index + 1) + " has no template");
    GameObject* instance = Instantiate(*level);
    instance->name = level->name;
    currentLevel = instance;
    if (levelNumText) levelNumText->text = LevelLabel(levelNum);
}

void LevelManager::ReStartLevel() {
    GameObject* playing = currentLevel.get();
    if (!playing) throw std::logic_error("LevelManager: no level in play to restart");
    const TemplateRef* found = nullptr;
    for (const TemplateRef& level : levels)
        if (level && level->name == playing->name) {
            found = &level;
            break;
        }
    if (!found) throw std::logic_error("LevelManager: no level template is named " + playing->name);
    Park(*playing);
    GameObject* instance = Instantiate(**found, levelParent->transform());
    instance->name = (*found)->name;
    currentLevel = instance;
}

void LevelManager::NextLevel() {
    // The last number stays the last: beyond the templates every level is drawn at random anyway.
    if (levelNum < std::numeric_limits<int>::max()) ++levelNum;
    GameObject* finished = currentLevel.get();
    {
        // The new number and the deletion of the finished level's keys are saved together: a
        // run that ends in between must not resume at the next level with the last one's keys.
        SettingsStore::Batch levelChange(Engine::Current().settings());
        DataManager::SetKey(NameCode::LevelNum, levelNum);
        if (finished)
            if (LevelMessage* message = finished->GetComponent<LevelMessage>()) message->DeleteLevelData();
    }
    if (finished) Park(*finished);
    GameManager& game = Required<GameManager>("GameManager");
    game.barberCount = 0;
    game.CutCinemaCamera(2, 1, 0.8f);
    Required<PlayerController>("PlayerController").Init();
    Required<CustomerManager>("CustomerManager").Init();
    Required<CustomerWaitPosManager>("CustomerWaitPosManager").Init();
    Required<MatchingManager>("MatchingManager").Init();
    LoadLevel();
    game.AStarScan();
}

void LevelManager::Park(GameObject& level) {
    Transform* parked = levelParent->transform();
    for (int i = 0; i < parked->childCount(); ++i) {
        GameObject* earlier = parked->GetChild(i)->gameObject();
        if (earlier != &level) level.scene().Destroy(earlier);
    }
    level.transform()->SetParent(parked, true);
    level.SetActive(false);
}

LevelMessage* LevelManager::GetLevelMessage() const {
    return currentLevel ? currentLevel->GetComponent<LevelMessage>() : nullptr;
}

std::string LevelManager::LevelLabel(int number) {
    return number <= 9 ? "Level 0" + std::to_string(number) : "Level " + std::to_string(number);
}
