/*
 * Plays haptics through Java handles that State fetches on first use and keeps for the run. Haptic
 * maps a kind to a one-shot or a waveform, and both paths ask AndroidSDKVersion whether to call
 * the vibrator directly or to build a VibrationEffect first. The effect class is loaded only on
 * the second route. Forget makes the next use fetch everything again.
 */
#include "ui/AndroidTaptic.h"

#include <string>

#include "platform/android/DeviceInfo.h"
#include "platform/android/Handheld.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"

// The patterns copy the durations and amplitudes at set-up. A later change to LightDuration
// reaches the one-shots at once, but the patterns only after Forget.
AndroidTaptic::Handles& AndroidTaptic::State() {
    Handles& state = RunState<Handles>();
    if (!state.setUp) {
        // A full reset also drops the cached API level and the effect class, which is how Forget
        // gets both read again.
        state = Handles{};
        // Raised after the reset, which clears it, and before the bridge calls, so a set-up that
        // throws partway is not repeated until Forget.
        state.setUp = true;
        const int64_t light = LightDuration, medium = MediumDuration, heavy = HeavyDuration;
        const int lightA = LightAmplitude, mediumA = MediumAmplitude, heavyA = HeavyAmplitude;
        // Entries alternate between waiting and vibrating, in milliseconds, starting with a wait.
        // With the default durations this is {0, 20, 20, 80}: no delay, a 20 ms pulse, a 20 ms
        // gap, then an 80 ms pulse.
        state.successPattern = {0, light, light, heavy};
        // Amplitudes pair with the pattern by index, so the waits hold 0. Both lists need the same
        // length, or Android rejects the waveform.
        state.successAmplitude = {0, lightA, 0, heavyA};
        state.warningPattern = {0, heavy, light, medium};
        state.warningAmplitude = {0, heavyA, 0, mediumA};
        // Four pulses of 40, 40, 80 and 20 ms with 20 ms gaps, 240 ms in all by default.
        state.failurePattern = {0, medium, light, medium, light, heavy, light, light};
        state.failureAmplitude = {0, mediumA, 0, mediumA, 0, heavyA, 0, lightA};
        state.playerClass = AndroidJavaClass(AndroidBridge::kPlayerClass);
        state.currentActivity = state.playerClass.GetStatic<AndroidJavaObject>("currentActivity");
        if (state.currentActivity)
            state.vibrator = state.currentActivity.Call<AndroidJavaObject>("getSystemService",
                                                                           std::string("vibrator"));
    }
    return state;
}

// Only the flag is lowered here; the stale handles stay until the next State call replaces them.
void AndroidTaptic::Forget() { State().setUp = false; }

// A missing Java object is logged and goes no further, so the caller carries on without the
// haptic. Other exceptions still pass through, and direct calls of the AndroidVibrate overloads do
// not have this guard.
void AndroidTaptic::Haptic(HapticTypes type) {
    try {
        switch (type) {
            case HapticTypes::Selection:
            case HapticTypes::LightImpact:
                AndroidVibrate(LightDuration, LightAmplitude);
                break;
            case HapticTypes::MediumImpact:
                AndroidVibrate(MediumDuration, MediumAmplitude);
                break;
            case HapticTypes::HeavyImpact:
                AndroidVibrate(HeavyDuration, HeavyAmplitude);
                break;
            case HapticTypes::Success:
                // A repeat of -1 plays the pattern once; an index from 0 up would loop from that
                // entry until cancelled.
                AndroidVibrate(State().successPattern, State().successAmplitude, -1);
                break;
            case HapticTypes::Warning:
                AndroidVibrate(State().warningPattern, State().warningAmplitude, -1);
                break;
            case HapticTypes::Failure:
                AndroidVibrate(State().failurePattern, State().failureAmplitude, -1);
                break;
        }
    } catch (const MissingObjectError& e) {
        Log::Write(e.what());
    }
}

// Does nothing when set-up found no vibrator. The amplitude overload falls back on this one.
void AndroidTaptic::AndroidVibrate(int64_t milliseconds) {
    if (const AndroidJavaObject& vibrator = State().vibrator)
        vibrator.Call("vibrate", milliseconds);
}

void AndroidTaptic::AndroidVibrate(int64_t milliseconds, int amplitude) {
    // VibrationEffect exists from API level 26, so older devices get the plain pulse and lose the
    // amplitude.
    if (AndroidSDKVersion() <= 25) {
        AndroidVibrate(milliseconds);
        return;
    }
    VibrationEffectClassInitialization();
    Handles& state = State();
    if (!state.vibrationEffectClass) {
        AndroidVibrate(milliseconds);
        return;
    }
    state.vibrationEffect = state.vibrationEffectClass.CallStatic<AndroidJavaObject>(
        "createOneShot", milliseconds, int32_t{amplitude});
    // A failed effect still leaves the plain pulse to try; without a vibrator that call does
    // nothing either.
    if (state.vibrationEffect && state.vibrator) {
        state.vibrator.Call("vibrate", state.vibrationEffect);
    } else {
        AndroidVibrate(milliseconds);
    }
}

void AndroidTaptic::AndroidVibrate(const std::vector<int64_t>& pattern, int repeat) {
    PlayWaveform(pattern, nullptr, repeat);
}

void AndroidTaptic::AndroidVibrate(const std::vector<int64_t>& pattern,
                                   const std::vector<int>& amplitudes, int repeat) {
    PlayWaveform(pattern, &amplitudes, repeat);
}

void AndroidTaptic::PlayWaveform(const std::vector<int64_t>& pattern,
                                 const std::vector<int>* amplitudes, int repeat) {
    // The reference stays good across the calls below, so the class loaded by
    // VibrationEffectClassInitialization shows up through it.
    Handles& state = State();
    if (AndroidSDKVersion() <= 25) {
        if (state.vibrator) state.vibrator.Call("vibrate", pattern, int32_t{repeat});
        return;
    }
    VibrationEffectClassInitialization();
    // Unlike the one-shot, a waveform has no plain fallback from level 26 on and is skipped.
    if (!state.vibrationEffectClass) return;
    if (amplitudes) {
        const std::vector<int32_t> strengths(amplitudes->begin(), amplitudes->end());
        state.vibrationEffect = state.vibrationEffectClass.CallStatic<AndroidJavaObject>(
            "createWaveform", pattern, strengths, int32_t{repeat});
    } else {
        state.vibrationEffect = state.vibrationEffectClass.CallStatic<AndroidJavaObject>(
            "createWaveform", pattern, int32_t{repeat});
    }
    if (state.vibrationEffect && state.vibrator)
        state.vibrator.Call("vibrate", state.vibrationEffect);
}

void AndroidTaptic::AndroidCancelVibrations() {
    if (const AndroidJavaObject& vibrator = State().vibrator) vibrator.Call("cancel");
}

// Uses the overload without an amplitude, so the strength is the device's own on every API level.
void AndroidTaptic::Vibrate() { AndroidVibrate(MediumDuration); }

// Goes through Handheld and touches none of the handles kept here.
void AndroidTaptic::Vib() { Handheld::Vibrate(); }

int AndroidTaptic::AndroidSDKVersion() {
    Handles& state = State();
    // -1 means not read yet. A level of 0 from an unreadable description is cached too, so the
    // text is parsed once.
    if (state.sdkVersion != -1) return state.sdkVersion;
    // "... API-26 ...": the three characters after the first '-'. A description in another shape
    // reads as level 0, which takes the plain calls every level offers.
    const std::string description = DeviceInfo::operatingSystem();
    const size_t dash = description.find('-');
    int level = 0;
    if (dash != std::string::npos) {
        try {
            // For "API-26 (" the substring is "26 ", and stoi stops at the space to give 26. Text
            // without a leading number throws and ends as 0.
            level = std::stoi(description.substr(dash + 1, 3));
        } catch (const std::exception&) {
            level = 0;
        }
    }
    state.sdkVersion = level;
    return level;
}

// Call it only from API level 26 on, as both callers do. While the handle is empty, each call
// tries the load again.
void AndroidTaptic::VibrationEffectClassInitialization() {
    Handles& state = State();
    if (!state.vibrationEffectClass)
        state.vibrationEffectClass = AndroidJavaClass("android.os.VibrationEffect");
}
