/*
 * Passes vibration requests to the device while an on/off gate is open. Awake installs Trigger as
 * the player for Haptics and sets the gate from stored settings; each later change goes through
 * SetVibratorEnable, which stores it and calls the listeners. UpdateTrigger adds a cool-down for
 * repeated requests, which Update runs down, while direct Trigger calls ignore it.
 */
#include "ui/VibratorManager.h"

#include "framework/Haptics.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/android/DeviceInfo.h"
#include "platform/core/RunState.h"
#include "platform/core/Time.h"
#include "ui/AndroidTaptic.h"

struct VibratorManager::Gate final : FrameService {
    bool vibratorEnable = false;
    float timer = 0;  // cool-down of UpdateTrigger
    std::vector<std::function<void(bool)>> OnSwitch;
};

VibratorManager::Gate& VibratorManager::State() { return RunState<Gate>(); }

std::vector<std::function<void(bool)>>& VibratorManager::OnSwitch() { return State().OnSwitch; }

bool VibratorManager::VibratorEnable() { return State().vibratorEnable; }

void VibratorManager::Awake() {
    Haptics::SetPlayer(&VibratorManager::Trigger);
    // A key not yet stored counts as 1, so the gate opens on a first run; a stored 0 in either key
    // closes it.
    SetVibratorEnable(DataManager::GetKey(kEnableKey, 1) == 1 &&
                      DataManager::GetKey(NameCode::PreVibrator, 1) != 0);
}

void VibratorManager::Update() {
    if (float& timer = State().timer; timer > 0) timer -= Time::deltaTime();
}

void VibratorManager::Trigger(int level) {
    if (VibratorEnable()) AndroidTaptic::Haptic(static_cast<HapticTypes>(level));
}

void VibratorManager::SetVibratorEnable(bool enable) {
    // Gate and store change before the listeners run, so one that reads VibratorEnable() sees the
    // new value.
    State().vibratorEnable = enable;
    DataManager::SetKey(kEnableKey, enable ? 1 : 0);
    // A copy: a listener may bind another one.
    const auto listeners = OnSwitch();
    for (const auto& listener : listeners) listener(enable);
}

void VibratorManager::BindEvent(std::function<void(bool)> listener) {
    OnSwitch().push_back(std::move(listener));
    const auto listeners = OnSwitch();
    // Earlier listeners hear the unchanged gate again with each new binding, so they must tolerate
    // repeats.
    for (const auto& each : listeners) each(VibratorEnable());
}

void VibratorManager::UpdateTrigger(int i, float /*interval*/) {
    Gate& state = State();
    if (state.timer > 0) return;
    Trigger(i);
    // The cool-down starts even when the gate is off and Trigger played nothing.
    state.timer = 0.05f;
}

bool VibratorManager::IsiPad() {
    return DeviceInfo::deviceModel().find("iPad") != std::string::npos;
}

bool VibratorManager::IsTapticEngine() {
    if (IsiPad()) return false;
    // "iPhone10,3": the generation is the one or two digits at index 6.
    const std::string& model = DeviceInfo::deviceModel();
    if (model.size() < 7) return false;
    std::string generation(1, model[6]);
    // "iPhone8,1" has its comma at index 7, so the generation is 8 and fails the test below;
    // "iPhone10,3" gives 10 and passes.
    if (model.size() > 7 && model[7] != ',') generation += model[7];
    try {
        return std::stoi(generation) > 8;
    } catch (const std::exception&) {
        return false;
    }
}
