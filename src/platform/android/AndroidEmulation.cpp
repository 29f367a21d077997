/*
 * Builds the Java classes that answer vibration calls on the desktop and turns the requests into
 * VibrationPulse values. Install registers the classes with AndroidBridge; their methods are
 * lambdas that unpack the arguments, throw a Java-style exception on bad ones and otherwise hand a
 * pulse to Record. An effect takes two steps: createOneShot or createWaveform stores its values in
 * an instance's fields, and a later vibrate call reads them back into a pulse. Record then looks
 * up the observer and the rumble device in the run's state, so both setters act on the current run
 * alone.
 */
#include "platform/android/AndroidEmulation.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "platform/android/AndroidBridge.h"
#include "platform/android/DeviceInfo.h"
#include "platform/android/RumbleDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"

namespace {
// Android's own names for the classes and the levels they came with.
constexpr const char* kVibrationEffectClass = "android.os.VibrationEffect";
constexpr const char* kVibratorClass = "android.os.Vibrator";
constexpr const char* kActivityClass = "android.app.Activity";
constexpr const char* kVersionClass = "android.os.Build$VERSION";
constexpr int kEffectsApiLevel = 26;
constexpr uint16_t kDefaultRumble = 0x8000;

// Who hears of the run's pulses besides the log.
struct Listeners final : FrameService {
    RumbleDevice* rumble = nullptr;
    std::function<void(const VibrationPulse&)> observer;
};

RumbleDevice*& RumbleInUse() { return RunState<Listeners>().rumble; }

std::function<void(const VibrationPulse&)>& Observer() { return RunState<Listeners>().observer; }

template <class T>
const T& Arg(const JavaArgs& args, size_t index) {
    return std::get<T>(args[index]);
}

JavaValue ObjectValue(std::shared_ptr<JavaInstance> object) {
    // Naming the alternative makes the value an object reference even when the pointer is null, as
    // it is for a service getSystemService does not know.
    return JavaValue(std::in_place_type<std::shared_ptr<JavaInstance>>, std::move(object));
}

std::shared_ptr<JavaInstance> NewInstance(std::shared_ptr<const EmulatedJavaClass> type) {
    auto instance = std::make_shared<JavaInstance>();
    instance->type = std::move(type);
    return instance;
}

[[noreturn]] void Throw(const char* exception, const std::string& message) {
    throw AndroidJavaException(std::string(exception) + ": " + message);
}

template <class T>
std::string Join(const std::vector<T>& values, bool amplitudes) {
    std::string text;
    for (const T& value : values) {
        if (!text.empty()) text += ',';
        // The default amplitude is -1, a number a bad timing can also have, so the caller must say
        // which kind of list this is: {0, -1} gives "0,default" with the flag and "0,-1" without
        // it.
        text += amplitudes && value == VibrationPulse::kDefaultAmplitude ? "default"
                                                                         : std::to_string(value);
    }
    return text;
}

bool ValidOneShotAmplitude(int32_t amplitude) {
    // Zero is refused here although a waveform step may have it: there it marks a pause, while a
    // one-shot has nothing but its single pulse.
    return amplitude == VibrationPulse::kDefaultAmplitude || (amplitude >= 1 && amplitude <= 255);
}

// The checks android.os.VibrationEffect makes before it builds a waveform.
void CheckWaveform(const std::vector<int64_t>& timings, const std::vector<int32_t>& amplitudes,
                   int32_t repeat) {
    const char* bad = "java.lang.IllegalArgumentException";
    if (timings.size() != amplitudes.size()) {
        Throw(bad, "timing and amplitude arrays must be of equal length (timings.length=" +
                       std::to_string(timings.size()) +
                       ", amplitudes.length=" + std::to_string(amplitudes.size()) + ")");
    }
    if (std::any_of(timings.begin(), timings.end(), [](int64_t t) { return t < 0; }))
        Throw(bad, "timings must all be >= 0 (timings=" + Join(timings, false) + ")");
    // This also refuses an empty array, because none_of is true of an empty range. Past this point
    // a waveform has a total length above zero.
    if (std::none_of(timings.begin(), timings.end(), [](int64_t t) { return t > 0; }))
        Throw(bad, "at least one timing must be non-zero (timings=" + Join(timings, false) + ")");
    for (int32_t amplitude : amplitudes) {
        if (amplitude != VibrationPulse::kDefaultAmplitude && (amplitude < 0 || amplitude > 255))
            Throw(bad,
                  "amplitudes must all be DEFAULT_AMPLITUDE or between 0 and 255 (amplitudes=" +
                      Join(amplitudes, false) + ")");
    }
    // The cast keeps the comparison signed. Against an unsigned size, a repeat of -1 would turn
    // into a huge number and the valid "play once" would be refused.
    if (repeat < -1 || repeat >= static_cast<int32_t>(timings.size()))
        Throw(bad, "repeat index must be within the bounds of the timings array (timings.length=" +
                       std::to_string(timings.size()) + ", index=" + std::to_string(repeat) + ")");
}

JavaValue MakeWaveform(const std::weak_ptr<const EmulatedJavaClass>& type,
                       std::vector<int64_t> timings, std::vector<int32_t> amplitudes,
                       int32_t repeat) {
    CheckWaveform(timings, amplitudes, repeat);
    auto effect = NewInstance(type.lock());
    // PulseOfEffect reads these fields back by name and exact type, and takes an effect without
    // mDuration for a waveform, so both functions must change together.
    effect->fields["mTimings"] = std::move(timings);
    effect->fields["mAmplitudes"] = std::move(amplitudes);
    effect->fields["mRepeat"] = repeat;
    return ObjectValue(std::move(effect));
}

uint16_t RumbleStrength(int32_t amplitude) {
    if (amplitude == VibrationPulse::kDefaultAmplitude) return kDefaultRumble;
    // Multiplying by 257 spreads 0..255 over the whole 16-bit range: 1 gives 257, 40 gives 10280
    // and 255 gives 65535. The clamp keeps the product within uint16_t. The default amplitude has
    // to be handled before it, since -1 would clamp to 0 and make no rumble.
    return static_cast<uint16_t>(std::clamp(amplitude, 0, 255) * 257);
}

// A controller rumbles one strength at a time, so a waveform rumbles for its whole length at its
// strongest step.
void Rumble(const VibrationPulse& pulse) {
    RumbleDevice* device = RumbleInUse();
    if (!device) return;
    if (pulse.kind == VibrationPulse::Kind::Cancel) {
        device->Stop();
        return;
    }
    // Pauses count towards the length: timings 0,20,20,80 with amplitudes 0,40,0,255 become one
    // pulse of 120 ms at strength 65535. The int64_t start value makes the sum 64 bits wide. The
    // repeat index plays no part, so a looping waveform rumbles through once.
    const int64_t length = std::accumulate(pulse.timings.begin(), pulse.timings.end(), int64_t{0});
    uint16_t strength = kDefaultRumble;
    // Calls that gave no amplitudes keep the default strength; otherwise the maximum has to start
    // from 0, or steps weaker than the default would be lost.
    if (!pulse.amplitudes.empty()) {
        strength = 0;
        for (int32_t amplitude : pulse.amplitudes)
            strength = std::max(strength, RumbleStrength(amplitude));
    }
    // Nothing is sent for an empty or zero-length pulse, nor for a waveform whose steps are all
    // pauses.
    if (length <= 0 || strength == 0) return;
    // The device takes 32-bit milliseconds, so a longer total is capped rather than wrapped round
    // to a short one.
    device->Pulse(static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX)), strength);
}

void InstallVibrationEffect() {
    auto type = std::make_shared<EmulatedJavaClass>(kVibrationEffectClass, kEffectsApiLevel);
    // Weak: the class's own methods make instances of it, which hold the class.
    std::weak_ptr<const EmulatedJavaClass> self = type;

    type->AddStaticField("DEFAULT_AMPLITUDE",
                         [] { return JavaValue(int32_t{VibrationPulse::kDefaultAmplitude}); });
    type->AddStaticMethod("createOneShot", "(JI)", [self](JavaInstance*, const JavaArgs& args) {
        const int64_t milliseconds = Arg<int64_t>(args, 0);
        const int32_t amplitude = Arg<int32_t>(args, 1);
        if (milliseconds <= 0)
            Throw("java.lang.IllegalArgumentException",
                  "timing must be > 0 (timing=" + std::to_string(milliseconds) + ")");
        if (!ValidOneShotAmplitude(amplitude))
            Throw("java.lang.IllegalArgumentException",
                  "amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 inclusive "
                  "(amplitude=" +
                      std::to_string(amplitude) + ")");
        auto effect = NewInstance(self.lock());
        // The presence of mDuration is what marks the effect as a one-shot for PulseOfEffect.
        effect->fields["mDuration"] = milliseconds;
        effect->fields["mAmplitude"] = amplitude;
        return ObjectValue(std::move(effect));
    });
    type->AddStaticMethod("createWaveform", "([J[II)", [self](JavaInstance*, const JavaArgs& args) {
        return MakeWaveform(self, Arg<std::vector<int64_t>>(args, 0),
                            Arg<std::vector<int32_t>>(args, 1), Arg<int32_t>(args, 2));
    });
    // As on Android: the odd entries, the pulses, play at the default amplitude.
    type->AddStaticMethod("createWaveform", "([JI)", [self](JavaInstance*, const JavaArgs& args) {
        const auto& timings = Arg<std::vector<int64_t>>(args, 0);
        // Timings 0,20,20,80 get amplitudes 0,-1,0,-1. The list is built to the length of the
        // timings, so the equal-length check in CheckWaveform holds for this overload.
        std::vector<int32_t> amplitudes(timings.size(), 0);
        for (size_t i = 1; i < amplitudes.size(); i += 2)
            amplitudes[i] = VibrationPulse::kDefaultAmplitude;
        return MakeWaveform(self, timings, std::move(amplitudes), Arg<int32_t>(args, 1));
    });
    AndroidBridge::Register(std::move(type));
}

VibrationPulse PulseOfEffect(const JavaInstance& effect) {
    VibrationPulse pulse;
    pulse.effect = true;
    const auto& fields = effect.fields;
    if (auto duration = fields.find("mDuration"); duration != fields.end()) {
        pulse.kind = VibrationPulse::Kind::OneShot;
        pulse.timings = {std::get<int64_t>(duration->second)};
        pulse.amplitudes = {std::get<int32_t>(fields.at("mAmplitude"))};
    } else {
        pulse.kind = VibrationPulse::Kind::Waveform;
        pulse.timings = std::get<std::vector<int64_t>>(fields.at("mTimings"));
        pulse.amplitudes = std::get<std::vector<int32_t>>(fields.at("mAmplitudes"));
        pulse.repeat = std::get<int32_t>(fields.at("mRepeat"));
    }
    return pulse;
}

std::shared_ptr<JavaInstance> InstallVibrator() {
    auto type = std::make_shared<EmulatedJavaClass>(kVibratorClass);
    type->AddMethod("vibrate", "(J)", [](JavaInstance*, const JavaArgs& args) {
        VibrationPulse pulse;
        // The amplitudes stay empty, which LogLine shows by leaving them out and Rumble plays at
        // kDefaultRumble.
        pulse.timings = {Arg<int64_t>(args, 0)};
        AndroidEmulation::Record(pulse);
        return JavaValue();
    });
    type->AddMethod("vibrate", "([JI)", [](JavaInstance*, const JavaArgs& args) {
        VibrationPulse pulse;
        pulse.kind = VibrationPulse::Kind::Waveform;
        pulse.timings = Arg<std::vector<int64_t>>(args, 0);
        pulse.repeat = Arg<int32_t>(args, 1);
        // The check comes before Record, so a refused call leaves no log line and reaches neither
        // the observer nor the device. A repeat of -1 passes with any pattern.
        if (pulse.repeat < -1 || pulse.repeat >= static_cast<int>(pulse.timings.size()))
            Throw("java.lang.ArrayIndexOutOfBoundsException",
                  "length=" + std::to_string(pulse.timings.size()) +
                      "; index=" + std::to_string(pulse.repeat));
        AndroidEmulation::Record(pulse);
        return JavaValue();
    });
    // Signatures write class names with slashes, so the overload is registered as
    // "(Landroid/os/VibrationEffect;)".
    std::string effectSignature = kVibrationEffectClass;
    std::replace(effectSignature.begin(), effectSignature.end(), '.', '/');
    type->AddMethod(
        "vibrate", "(L" + effectSignature + ";)",
        [](JavaInstance*, const JavaArgs& args) {
            AndroidEmulation::Record(PulseOfEffect(*Arg<std::shared_ptr<JavaInstance>>(args, 0)));
            return JavaValue();
        },
        kEffectsApiLevel);
    type->AddMethod("hasVibrator", "()",
                    [](JavaInstance*, const JavaArgs&) { return JavaValue(true); });
    type->AddMethod(
        "hasAmplitudeControl", "()", [](JavaInstance*, const JavaArgs&) { return JavaValue(true); },
        kEffectsApiLevel);
    type->AddMethod("cancel", "()", [](JavaInstance*, const JavaArgs&) {
        VibrationPulse pulse;
        pulse.kind = VibrationPulse::Kind::Cancel;
        AndroidEmulation::Record(pulse);
        return JavaValue();
    });
    // The instance is made first, as moving the type into Register leaves this pointer empty.
    auto vibrator = NewInstance(type);
    AndroidBridge::Register(std::move(type));
    return vibrator;
}
}  // namespace

std::string VibrationPulse::LogLine() const {
    switch (kind) {
        case Kind::OneShot: {
            std::string line =
                "vibrate " + std::to_string(timings.empty() ? 0 : timings.front()) + " ms";
            // The single amplitude goes through Join so that -1 is written as "default" here just
            // as in a waveform.
            if (!amplitudes.empty())
                line += " amplitude " + Join(std::vector<int32_t>{amplitudes.front()}, true);
            return line;
        }
        case Kind::Waveform: {
            std::string line = "vibrate waveform " + Join(timings, false);
            if (!amplitudes.empty()) line += " amplitudes " + Join(amplitudes, true);
            return line + " repeat " + std::to_string(repeat);
        }
        case Kind::Cancel:
            return "vibrate cancel";
        case Kind::Default:
            return "vibrate default";
    }
    return "vibrate";
}

void AndroidEmulation::Install() {
    InstallVibrationEffect();
    std::shared_ptr<JavaInstance> vibrator = InstallVibrator();

    auto activityType = std::make_shared<EmulatedJavaClass>(kActivityClass);
    // The lambda holds the vibrator, so each request for "vibrator" returns the same instance. Any
    // other service name gives a null object.
    activityType->AddMethod("getSystemService", "(Ljava/lang/String;)",
                            [vibrator](JavaInstance*, const JavaArgs& args) {
                                const bool wanted = Arg<std::string>(args, 0) == "vibrator";
                                return ObjectValue(wanted ? vibrator : nullptr);
                            });
    auto activity = NewInstance(activityType);
    AndroidBridge::Register(std::move(activityType));

    auto player = std::make_shared<EmulatedJavaClass>(AndroidBridge::kPlayerClass);
    // The captured activity keeps its class alive, and through that class's method the vibrator as
    // well.
    player->AddStaticField("currentActivity", [activity] { return ObjectValue(activity); });
    AndroidBridge::Register(std::move(player));

    auto version = std::make_shared<EmulatedJavaClass>(kVersionClass);
    // The level is read when the getter runs, not at Install, so a later SetApiLevel is seen.
    version->AddStaticField("SDK_INT", [] { return JavaValue(int32_t{DeviceInfo::apiLevel()}); });
    AndroidBridge::Register(std::move(version));
}

void AndroidEmulation::SetRumble(RumbleDevice* device) { RumbleInUse() = device; }

void AndroidEmulation::SetVibrationObserver(std::function<void(const VibrationPulse&)> observer) {
    Observer() = std::move(observer);
}

void AndroidEmulation::Record(const VibrationPulse& pulse) {
    Log::Write(pulse.LogLine());
    // The observer is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (Observer()) Observer()(pulse);
    Rumble(pulse);
}
