/*
 * Puts the game's component types into the shared ComponentRegistry, with one Add call for each
 * type. It covers the managers, the UI, the camera behaviours and the drawing tools. FirstStep and
 * AnalyticsStarter are not in this list.
 */
#include "framework/GameComponents.h"

#include "economy/BaseRotation.h"
#include "economy/GameManager.h"
#include "economy/LPoolManager.h"
#include "economy/ResManager.h"
#include "framework/EventCenter.h"
#include "framework/FuncManager.h"
#include "levels/DataManager.h"
#include "levels/DeleteSingleData.h"
#include "levels/LevelManager.h"
#include "levels/LevelMessage.h"
#include "platform/ComponentRegistry.h"
#include "player/CameraFollow.h"
#include "player/MainCameraController.h"
#include "tools/DrawLine.h"
#include "tools/FenceWall.h"
#include "ui/AudioManager.h"
#include "ui/SettingBtn.h"
#include "ui/UIManager.h"
#include "ui/VibratorManager.h"

// A new type needs both its header above and an Add line here. BaseUIManager has no include of its
// own; its declaration arrives through one of the other headers.
void RegisterGameComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Add<FuncManager>();
    registry.Add<EventCenter>();
    registry.Add<DataManager>();
    registry.Add<DeleteSingleData>();
    registry.Add<LevelMessage>();
    registry.Add<LevelManager>();
    registry.Add<LPoolManager>();
    registry.Add<AudioManager>();
    registry.Add<VibratorManager>();
    registry.Add<UIManager>();
    registry.Add<SettingBtn>();
    registry.Add<BaseUIManager>();
    registry.Add<ResManager>();
    registry.Add<BaseRotation>();
    registry.Add<GameManager>();
    registry.Add<MainCameraController>();
    registry.Add<CameraFollow>();
    registry.Add<DrawLine>();
    registry.Add<FenceWall>();
}
