/*
 * Keeps the emulated API level and model in the run's state, where the getters look them up on
 * each call, so a value set in one run does not carry over into the next.
 */
#include "platform/android/DeviceInfo.h"

#include <utility>

#include "platform/core/RunState.h"

namespace {
// The device a run emulates; each run starts from the defaults.
struct DeviceState final : FrameService {
    int apiLevel = DeviceInfo::kDefaultApiLevel;
    std::string model = DeviceInfo::kDefaultModel;
};

DeviceState& State() { return RunState<DeviceState>(); }
}  // namespace

int DeviceInfo::apiLevel() { return State().apiLevel; }
void DeviceInfo::SetApiLevel(int level) { State().apiLevel = level; }

std::string DeviceInfo::operatingSystem() {
    return "Android OS / API-" + std::to_string(State().apiLevel) + " (desktop emulation)";
}

// The reference points into the run's state: SetDeviceModel and Reset change the string behind it.
const std::string& DeviceInfo::deviceModel() { return State().model; }
void DeviceInfo::SetDeviceModel(std::string model) { State().model = std::move(model); }

void DeviceInfo::Reset() {
    DeviceState& state = State();
    state.apiLevel = kDefaultApiLevel;
    state.model = kDefaultModel;
}
