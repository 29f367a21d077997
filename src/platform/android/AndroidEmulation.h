#pragma once
// The desktop's stand-in for the Android side the game talks to through AndroidBridge: the
// engine's player class, whose "currentActivity" hands out a vibrator service for "vibrator";
// "android.os.VibrationEffect" (API level 26 and above); and "android.os.Build$VERSION" with
// SDK_INT from DeviceInfo. The vibrator records every pulse and waveform: one log line, the
// observer (the trace), and a rumble of the device the app hands in (a game controller).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RumbleDevice;

// One thing the vibrator was asked to do, as the log and the trace show it.
struct VibrationPulse {
    enum class Kind { OneShot, Waveform, Cancel, Default };
    static constexpr int kDefaultAmplitude = -1;          // VibrationEffect.DEFAULT_AMPLITUDE
    static constexpr int64_t kDefaultMilliseconds = 400;  // the length of a Default buzz

    Kind kind = Kind::OneShot;
    // Built as a VibrationEffect (API level 26 and above) rather than a plain vibrate call.
    bool effect = false;
    // Milliseconds: one entry for a one-shot; for a waveform pause, pulse, pause, ... with the
    // first entry the delay before the first pulse.
    std::vector<int64_t> timings;
    // 1..255, 0 for a pause, or kDefaultAmplitude; empty when the call gave none.
    std::vector<int32_t> amplitudes;
    int repeat = -1;  // the waveform index to loop from, -1 for once

    // "vibrate 80 ms", "vibrate 80 ms amplitude 255",
    // "vibrate waveform 0,20,20,80 repeat -1",
    // "vibrate waveform 0,20,20,80 amplitudes 0,40,0,255 repeat -1" (default amplitudes show as
    // "default"), "vibrate cancel", "vibrate default".
    std::string LogLine() const;
};

class AndroidEmulation {
public:
    // Registers the emulated classes with AndroidBridge (which does it on its first use).
    static void Install();

    // Where the run's pulses rumble; nullptr (the start of every run) for nowhere. The app owns
    // the device and keeps it until the run's engine is gone.
    static void SetRumble(RumbleDevice* device);

    // Told every pulse of the run, after its log line; empty (the start of every run) for none.
    static void SetVibrationObserver(std::function<void(const VibrationPulse&)> observer);

    // Writes the log line, tells the observer and rumbles the rumble device.
    static void Record(const VibrationPulse& pulse);
};
