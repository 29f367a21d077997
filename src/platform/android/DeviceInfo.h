#pragma once
// What the game may ask about the device it runs on: the Android API level, the operating-system
// description and the model string. On the desktop these are emulated values that tests set, so
// both sides of an API-level line can run here. They are state of the run (RunState): every run
// starts from the defaults.

#include <string>

class DeviceInfo {
public:
    static constexpr int kDefaultApiLevel = 26;
    static constexpr const char* kDefaultModel = "Desktop emulation";

    // The Android API level ("android.os.Build$VERSION" SDK_INT).
    static int apiLevel();
    static void SetApiLevel(int level);

    // As Android describes itself, e.g. "Android OS / API-26 (desktop emulation)": the API level
    // follows the first '-'.
    static std::string operatingSystem();

    static const std::string& deviceModel();
    static void SetDeviceModel(std::string model);

    // Back to the defaults above (tests outside a run).
    static void Reset();
};
