#include "levels/LevelManager.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "levels/LevelListener.h"
#include "levels/LevelMessage.h"
#include "platform/content/FieldTraits.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

namespace {
constexpr size_t kMostLevels = 1000;
// Every key a level saves begins with this many characters of its name (DataManager::ObjectKey).
constexpr size_t kPrefixLength = 7;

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
            context.Error(at,
                          "template '" + name + "' is not a level: its root has no LevelMessage");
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
        Log::Write("The stored level number " + std::to_string(levelNum) +
                   " is below 1; level 1 is played");
        levelNum = 1;
    }
    LoadLevel();
}

void LevelManager::LoadLevel() { Load(LevelTemplate()); }

void LevelManager::ReStartLevel() {
    const GameObject* playing = currentLevel.get();
    if (!playing) throw std::logic_error("LevelManager: no level in play to restart");
    const auto found = std::find_if(
        levels.begin(), levels.end(),
        [playing](const TemplateRef& level) { return level && level->name == playing->name; });
    if (found == levels.end())
        throw std::logic_error("LevelManager: no level template is named " + playing->name);
    Replace(**found);
}

void LevelManager::NextLevel() {
    // The last number stays the last: beyond the templates every level is drawn at random anyway.
    if (levelNum < std::numeric_limits<int>::max()) ++levelNum;
    {
        // The new number and the deletion of the finished level's keys are saved together: a
        // run that ends in between must not resume at the next level with the last one's keys.
        SettingsStore::Batch levelChange(Engine::Current().settings());
        DataManager::SetKey(NameCode::LevelNum, levelNum);
        if (LevelMessage* message = GetLevelMessage()) message->DeleteLevelData();
        DeleteKeysOfLevels();
    }
    Replace(LevelTemplate());
}

const Template& LevelManager::LevelTemplate() const {
    const int count = static_cast<int>(levels.size());
    if (count == 0) throw std::logic_error("LevelManager has no level templates");
    const int index = levelNum > count ? Random::Range(0, count) : levelNum - 1;
    const TemplateRef& level = levels[index];
    if (!level)
        throw std::logic_error("LevelManager: level " + std::to_string(index + 1) +
                               " has no template");
    return *level;
}

void LevelManager::Load(const Template& level) {
    // At the scene root under the template's own name: its first seven characters prefix every
    // key the level saves.
    GameObject* instance = Instantiate(level);
    instance->name = level.name;
    currentLevel = instance;
    if (levelNumText) levelNumText->text = LevelLabel(levelNum);
}

void LevelManager::Replace(const Template& level) {
    const std::vector<LevelListener*> listeners = LevelListener::All(gameObject()->scene());
    if (GameObject* playing = currentLevel.get()) Park(*playing);
    for (LevelListener* listener : listeners) listener->OnLevelChange();
    Load(level);
    for (LevelListener* listener : listeners) listener->OnLevelLoaded();
}

void LevelManager::DeleteKeysOfLevels() const {
    // A shorter name (which content should not have) would match keys of the whole game.
    std::set<std::string> prefixes;
    for (const TemplateRef& level : levels)
        if (level && level->name.size() >= kPrefixLength)
            prefixes.insert(level->name.substr(0, kPrefixLength));
    SettingsStore& store = Engine::Current().settings();
    for (const SettingsStore::Entry& entry : store.List())
        if (prefixes.contains(entry.key.substr(0, kPrefixLength))) store.DeleteKey(entry.key);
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

bool LevelManager::ShowsFirstLaunchHints() {
    const LevelManager* manager = Instance();
    return !manager || manager->levelNum == 1;
}
