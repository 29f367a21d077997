#pragma once
// Turns a haptic kind into calls of the Android vibrator service: a one-shot pulse of a set length
// and strength, or a waveform, chosen by the device's API level (26 and above use effects).

#include <cstdint>
#include <vector>

#include "platform/android/AndroidBridge.h"
#include "platform/core/FrameService.h"
#include "ui/HapticTypes.h"

class AndroidTaptic {
public:
    static inline int64_t LightDuration = 20;
    static inline int64_t MediumDuration = 40;
    static inline int64_t HeavyDuration = 80;
    static inline int LightAmplitude = 40;
    static inline int MediumAmplitude = 120;
    static inline int HeavyAmplitude = 255;

    static void Haptic(HapticTypes type);
    static void AndroidVibrate(int64_t milliseconds);
    static void AndroidVibrate(int64_t milliseconds, int amplitude);
    static void AndroidVibrate(const std::vector<int64_t>& pattern, int repeat);
    static void AndroidVibrate(const std::vector<int64_t>& pattern,
                               const std::vector<int>& amplitudes, int repeat);
    static void AndroidCancelVibrations();
    static void Vibrate();
    static void Vib();
    static int AndroidSDKVersion();
    static void VibrationEffectClassInitialization();

    // Forgets the handles and the API level read so far in this run, as when the device changes
    // (tests).
    static void Forget();

private:
    // State of the run (RunState): each run reads the device afresh.
    struct Handles final : FrameService {
        bool setUp = false;
        int sdkVersion = -1;
        std::vector<int64_t> successPattern, warningPattern, failurePattern;
        std::vector<int> successAmplitude, warningAmplitude, failureAmplitude;
        AndroidJavaClass playerClass;
        AndroidJavaObject currentActivity;
        AndroidJavaObject vibrator;
        AndroidJavaClass vibrationEffectClass;
        AndroidJavaObject vibrationEffect;
    };
    // The class set-up, once before the first use.
    static Handles& State();
    // Levels 25 and below drop the amplitudes; `amplitudes` null: a waveform without them.
    static void PlayWaveform(const std::vector<int64_t>& pattern,
                             const std::vector<int>* amplitudes, int repeat);
};
