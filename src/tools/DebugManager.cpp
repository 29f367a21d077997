/*
 * Applies the log switch at start, then turns three keys into shortcuts acting on the settings
 * store, the money and the level.
 */
#include "tools/DebugManager.h"

#include <stdexcept>

#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

void DebugManager::Reflect(FieldTableBuilder<DebugManager>& fields) {
    fields.Field("logEnabled", &DebugManager::logEnabled);
}

void DebugManager::Start() { Log::SetEnabled(logEnabled); }

void DebugManager::Update() {
    // The three checks are independent: D and R in the same frame wipe the store first and restart
    // the level after.
    if (Input::GetKeyDown(KeyCode::D)) {
        Log::Write("DeleteAll:------------------------------------");
        Engine::Current().settings().DeleteAll();
    }
    if (Input::GetKeyDown(KeyCode::Q)) {
        GameManager* game = GameManager::Instance();
        // A missing manager throws, so a wrongly set up scene shows up at the key press.
        if (!game)
            throw std::logic_error("DebugManager: no GameManager in the scene to add money to");
        game->UpdateMoney(2000);
    }
    if (Input::GetKeyDown(KeyCode::R)) {
        LevelManager* levels = LevelManager::Instance();
        if (!levels)
            throw std::logic_error(
                "DebugManager: no LevelManager in the scene to restart the level of");
        levels->ReStartLevel();
    }
}
