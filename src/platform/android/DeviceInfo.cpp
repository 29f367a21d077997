#include "platform/android/DeviceInfo.h"

#include <utility>

namespace {
struct DeviceState {
    int apiLevel = DeviceInfo::kDefaultApiLevel;
    std::string model = DeviceInfo::kDefaultModel;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}
}  // namespace

int DeviceInfo::apiLevel() { return State().apiLevel; }
void DeviceInfo::SetApiLevel(int level) { State().apiLevel = level; }

std::string DeviceInfo::operatingSystem() {
    return "Android OS / API-" + std::to_string(State().apiLevel) + " (desktop emulation)";
}

const std::string& DeviceInfo::deviceModel() { return State().model; }
void DeviceInfo::SetDeviceModel(std::string model) { State().model = std::move(model); }

void DeviceInfo::Reset() { State() = DeviceState{}; }
