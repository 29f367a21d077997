#pragma once
// The single entry for feedback vibrations: Trigger(level) plays haptic kind `level` while the
// vibration gate is on. The gate is state of the run (RunState).

#include <functional>
#include <string>
#include <vector>

#include "framework/BaseFuncManager.h"

class VibratorManager final : public BaseFuncManager {
public:
    static inline const std::string kEnableKey = "VibratorEnable";
    // The run's listeners to the gate.
    static std::vector<std::function<void(bool)>>& OnSwitch();

    // The gate starts from the stored "VibratorEnable", and follows the settings button's
    // switch ("vibrator"): off when either says off.
    void Awake() override;
    void Update() override;

    static void Trigger(int level);
    static bool VibratorEnable();
    // Stores the gate and tells every listener.
    static void SetVibratorEnable(bool enable);
    static void Switch() { SetVibratorEnable(!VibratorEnable()); }
    // Adds the listener, then tells every listener the present gate.
    static void BindEvent(std::function<void(bool)> listener);
    // At most one vibration every 0.05 s; `interval` is not used.
    static void UpdateTrigger(int i, float interval);
    static bool IsiPad();
    static bool IsTapticEngine();

private:
    // The gate, its listeners and the cool-down of the run: every run starts with the gate off.
    struct Gate;
    static Gate& State();
};
