/*
 * Reads and writes the current Engine's settings store and keeps the run's GameData in RunState.
 * Awake fills that record from saved JSON or the default, while DoOnce and ObjectKey give
 * revealable objects their saved marks.
 */
#include "levels/DataManager.h"

#include "framework/NameCode.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"

namespace {
SettingsStore& Store() { return Engine::Current().settings(); }

struct RecordOfTheRun final : FrameService {
    std::optional<GameData> record;
};
}  // namespace

std::optional<GameData>& DataManager::gameData() { return RunState<RecordOfTheRun>().record; }

void DataManager::Awake() {
    const std::string saved = Store().GetString(NameCode::PreData, "");
    if (!saved.empty()) {
        if (std::optional<GameData> restored = GameDataFromJson(saved)) {
            gameData() = *restored;
            return;
        }
        Log::Write("The saved record under \"Data\" could not be read; the default record is used");
    }
    // Makes the default record current without saving it; stored text stays as it is until
    // UpdateData gets a record.
    gameData() = UpdateData(std::nullopt);
}

GameData DataManager::UpdateData(const std::optional<GameData>& data) {
    if (!data) return GameDataInit();
    Store().SetString(NameCode::PreData, ToJson(*data));
    gameData() = *data;
    return *data;
}

GameData DataManager::GameDataInit() {
    gameData() = DefaultGameData();
    return *gameData();
}

int DataManager::GetKey(const std::string& key, int value) { return Store().GetInt(key, value); }
void DataManager::SetKey(const std::string& key, int value) { Store().SetInt(key, value); }
void DataManager::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
bool DataManager::HasKey(const std::string& key) { return Store().HasKey(key); }

float DataManager::GetFloatKey(const std::string& key) {
    // For a scene "Shop" and key "Cost" the stored name is "ShopCost". The integer keys carry no
    // scene prefix.
    return Store().GetFloat(Engine::Current().scene.name + key, -1.0f);
}

void DataManager::SetFloatKey(const std::string& key, float value) {
    Store().SetFloat(Engine::Current().scene.name + key, value);
}

void DataManager::DoOnce(const std::string& key, const std::function<void(bool)>& act) {
    if (!HasKey(key)) {
        // The mark is set before act runs, so a nested call with the same key finds it present.
        SetKey(key, 1);
        act(true);
    } else {
        act(GetKey(key, -1) == 1);
    }
}

void DataManager::DoOnce(const std::string& key, const std::function<void()>& act) {
    if (HasKey(key)) return;
    Log::Write("DoOnce" + key);
    SetKey(key, 1);
    act();
}

std::string DataManager::ObjectKey(const GameObject& object) {
    const std::string& rootName = object.transform()->root()->gameObject()->name;
    // Root "Level01_Main" and object "Chair" give "Level01Chair"; a shorter root name is used
    // whole. Objects with equal names under roots that share those seven characters share one key.
    return rootName.substr(0, 7) + object.name;
}
