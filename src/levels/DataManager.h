#pragma once
// The function manager that wraps the settings store: plain keys, the do-this-once rules for
// revealable objects, object keys, and the saved game record.

#include <functional>
#include <optional>
#include <string>

#include "framework/BaseFuncManager.h"
#include "levels/GameData.h"

class GameObject;

class DataManager final : public BaseFuncManager {
public:
    // The current record of the run; empty until the manager is created.
    static std::optional<GameData>& gameData();

    // Restores the record saved under "Data" when it reads back, else starts from the default.
    void Awake() override;

    // With a record: saves it under "Data" and makes it current. Without: the default record.
    static GameData UpdateData(const std::optional<GameData>& data);
    static GameData GameDataInit();

    static int GetKey(const std::string& key, int value);
    static void SetKey(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static bool HasKey(const std::string& key);
    static int GetCommonKey(const std::string& key, int value) { return GetKey(key, value); }
    static void SetCommonKey(const std::string& key, int value) { SetKey(key, value); }
    // A float under the active scene's name followed by `key`; absent reads -1.
    static float GetFloatKey(const std::string& key);
    static void SetFloatKey(const std::string& key, float value);

    // Revealable objects: absent -> store 1 and act(true); 1 -> act(true); else act(false).
    static void DoOnce(const std::string& key, const std::function<void(bool)>& act);
    // A first-time action: only while the key is absent; logs "DoOnce" + key and stores 1.
    static void DoOnce(const std::string& key, const std::function<void()>& act);

    // Whether a revealable object's key holds 1: progress or an unlock has shown it.
    static bool IsRevealed(const GameObject& object) { return GetKey(ObjectKey(object), -1) == 1; }
    // The first seven characters of the hierarchy root's name followed by the object's name.
    static std::string ObjectKey(const GameObject& object);
};
