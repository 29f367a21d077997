#include "platform/PlatformComponents.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Text.h"

void RegisterPlatformComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Add<Camera>();
    registry.Add<Text>();
}
