#include "framework/GameComponents.h"

#include "framework/EventCenter.h"
#include "framework/FuncManager.h"
#include "levels/DataManager.h"
#include "levels/DeleteSingleData.h"
#include "levels/LevelManager.h"
#include "levels/LevelMessage.h"
#include "platform/ComponentRegistry.h"

void RegisterGameComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Add<FuncManager>();
    registry.Add<EventCenter>();
    registry.Add<DataManager>();
    registry.Add<DeleteSingleData>();
    registry.Add<LevelMessage>();
    registry.Add<LevelManager>();
}
