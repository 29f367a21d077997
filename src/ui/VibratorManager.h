#pragma once
// The single entry for feedback vibrations: Trigger(level) plays haptic kind `level` while the
// vibration gate is on.

#include <functional>
#include <string>
#include <vector>

#include "framework/BaseFuncManager.h"

class VibratorManager final : public BaseFuncManager {
public:
    static inline const std::string kEnableKey = "VibratorEnable";
    static inline std::vector<std::function<void(bool)>> OnSwitch;
    static inline float timer = 0;  // cool-down of UpdateTrigger

    // The gate starts from the stored "VibratorEnable", and follows the settings button's
    // switch ("vibrator"): off when either says off.
    void Awake() override;
    void Update() override;

    static void Trigger(int level);
    static bool VibratorEnable() { return vibratorEnable; }
    // Stores the gate and tells every listener.
    static void SetVibratorEnable(bool enable);
    static void Switch() { SetVibratorEnable(!vibratorEnable); }
    // Adds the listener, then tells every listener the present gate.
    static void BindEvent(std::function<void(bool)> listener);
    // At most one vibration every 0.05 s; `interval` is not used.
    static void UpdateTrigger(int i, float interval);
    static bool IsiPad();
    static bool IsTapticEngine();

private:
    static inline bool vibratorEnable = false;
};
