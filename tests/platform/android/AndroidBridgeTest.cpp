/*
 * Exercises the emulated Java side of the vibration calls: handles are looked up by class and
 * method name, and each accepted vibration must give one log line and one observed pulse. The
 * fixture resets the bridge and the device data and collects both outputs. Table tests take fresh
 * handles and run one call each, either a valid one with its expected pulse or a bad one with its
 * expected exception. The remaining tests cover the API level, effects by level, empty handles and
 * the bridge switched off.
 */
#include "platform/android/AndroidBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/android/AndroidEmulation.h"
#include "platform/android/DeviceInfo.h"
#include "platform/android/Handheld.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kEffectClass = "android.os.VibrationEffect";
// Timings are in milliseconds and alternate between off and on, starting with off: wait 0, buzz
// 20, pause 20, buzz 80. The amplitudes pair with them by index, so the off entries are 0. This
// pattern is a std::array and the others are vectors, so both container types go through the
// bridge.
const std::array<int64_t, 4> kSuccess{0, 20, 20, 80};
const std::array<int, 4> kSuccessAmplitudes{0, 40, 0, 255};
const std::vector<int64_t> kWarning{0, 80, 20, 40};
const std::vector<int> kWarningAmplitudes{0, 255, 0, 120};
const std::vector<int64_t> kFailure{0, 40, 20, 40, 20, 80, 20, 20};
const std::vector<int> kFailureAmplitudes{0, 120, 0, 120, 0, 255, 0, 40};

// The handles the game's vibration code takes once, at its set-up.
struct Handles {
    AndroidJavaClass player;
    AndroidJavaObject activity;
    AndroidJavaObject vibrator;
};

// Each handle comes from the one before it: the class gives the activity, and the activity gives
// the service.
Handles TakeHandles() {
    Handles h;
    h.player = AndroidJavaClass(AndroidBridge::kPlayerClass);
    h.activity = h.player.GetStatic<AndroidJavaObject>("currentActivity");
    h.vibrator = h.activity.Call<AndroidJavaObject>("getSystemService", "vibrator");
    return h;
}

// The C++ argument types select the Java signature, int64_t for long and int for int, so callers
// must write a duration as int64_t{80}; a plain 80 finds no method. The class is looked up on each
// call, so the current API level decides whether it exists.
AndroidJavaObject Effect(const char* factory, const auto&... args) {
    return AndroidJavaClass(kEffectClass).CallStatic<AndroidJavaObject>(factory, args...);
}

// The game reads the level from the description: the three characters after the first '-'.
int ApiLevelFromDescription(const std::string& description) {
    // stoi stops at the first character that is not a digit, so a two-digit level is read
    // correctly although three characters are taken.
    return std::stoi(description.substr(description.find('-') + 1, 3));
}

class AndroidBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The API level is shared by the whole process. Resetting before and after each test keeps
        // a level set in one from reaching the next.
        AndroidBridge::Reset();
        DeviceInfo::Reset();
        log = std::make_shared<MemoryLogSink>();
        Log::AddSink(log);
        AndroidEmulation::SetVibrationObserver(
            [this](const VibrationPulse& pulse) { pulses.push_back(pulse); });
    }
    void TearDown() override {
        AndroidBridge::Reset();
        DeviceInfo::Reset();
        Log::RemoveSink(log);
    }

    std::shared_ptr<MemoryLogSink> log;
    std::vector<VibrationPulse> pulses;
};

TEST_F(AndroidBridgeTest, TheApiLevelReadsTheSameFromSdkIntAndFromTheDescription) {
    EXPECT_EQ(DeviceInfo::apiLevel(), 26)
        << "the desktop default is on the effects side of the line";
    // 25 and 26 lie on either side of the level where effects begin; 33 is well above it.
    for (int level : {25, 26, 33}) {
        DeviceInfo::SetApiLevel(level);
        EXPECT_EQ(AndroidJavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT"), level);
        EXPECT_EQ(ApiLevelFromDescription(DeviceInfo::operatingSystem()), level)
            << DeviceInfo::operatingSystem();
    }
}

struct PulseCase {
    const char* name;
    int apiLevel;
    std::function<void(const Handles&)> call;
    const char* line;
    VibrationPulse::Kind kind;
    // True when the pulse came from a VibrationEffect object; false for plain durations and
    // patterns, cancel and the default buzz.
    bool effect;
};
void PrintTo(const PulseCase& c, std::ostream* os) { *os << c.name; }

class AndroidBridgePulses : public AndroidBridgeTest,
                            public ::testing::WithParamInterface<PulseCase> {};

TEST_P(AndroidBridgePulses, EachVibrationIsOneLogLineAndOneObservedPulse) {
    const PulseCase& c = GetParam();
    // Set before the handles are taken and before the call looks up any class, as the level
    // decides which classes and methods exist.
    DeviceInfo::SetApiLevel(c.apiLevel);
    const Handles handles = TakeHandles();
    ASSERT_TRUE(handles.vibrator);
    EXPECT_EQ(handles.vibrator.ClassName(), "android.os.Vibrator");

    c.call(handles);
    // Compares the whole log, so taking the handles must log nothing and the call must log exactly
    // one line.
    ASSERT_EQ(log->lines, std::vector<std::string>{c.line});
    ASSERT_EQ(pulses.size(), 1u);
    // The pulse has to render the same text as the log, which keeps the two outputs in step.
    EXPECT_EQ(pulses[0].LogLine(), c.line);
    EXPECT_EQ(pulses[0].kind, c.kind);
    EXPECT_EQ(pulses[0].effect, c.effect);
}

using Kind = VibrationPulse::Kind;
// The last number of a waveform call is the index to repeat from, and -1 plays it once. Level 25
// rows use the plain calls; the effect rows need level 26 or above.
INSTANTIATE_TEST_SUITE_P(
    AndroidBridge, AndroidBridgePulses,
    ::testing::Values(
        PulseCase{"PlainPulseOn25", 25,
                  [](const Handles& h) { h.vibrator.Call("vibrate", int64_t{80}); },
                  "vibrate 80 ms", Kind::OneShot, false},
        PulseCase{"OneShotEffectOn26", 26,
                  [](const Handles& h) {
                      h.vibrator.Call("vibrate", Effect("createOneShot", int64_t{80}, 255));
                  },
                  "vibrate 80 ms amplitude 255", Kind::OneShot, true},
        PulseCase{"OneShotAtTheDefaultAmplitude", 26,
                  [](const Handles& h) {
                      // The constant is read from the Java class, as game code would do it, and
                      // the log shows it as the word default instead of a number.
                      const int amplitude =
                          AndroidJavaClass(kEffectClass).GetStatic<int>("DEFAULT_AMPLITUDE");
                      h.vibrator.Call("vibrate", Effect("createOneShot", int64_t{20}, amplitude));
                  },
                  "vibrate 20 ms amplitude default", Kind::OneShot, true},
        PulseCase{"PlainWaveformOn25", 25,
                  [](const Handles& h) { h.vibrator.Call("vibrate", kFailure, -1); },
                  "vibrate waveform 0,40,20,40,20,80,20,20 repeat -1", Kind::Waveform, false},
        PulseCase{
            "WaveformEffectOn26", 26,
            [](const Handles& h) {
                h.vibrator.Call("vibrate",
                                Effect("createWaveform", kFailure, kFailureAmplitudes, -1));
            },
            "vibrate waveform 0,40,20,40,20,80,20,20 amplitudes 0,120,0,120,0,255,0,40 repeat -1",
            Kind::Waveform, true},
        PulseCase{"WaveformEffectFromArrays", 26,
                  [](const Handles& h) {
                      h.vibrator.Call("vibrate",
                                      Effect("createWaveform", kSuccess, kSuccessAmplitudes, -1));
                  },
                  "vibrate waveform 0,20,20,80 amplitudes 0,40,0,255 repeat -1", Kind::Waveform,
                  true},
        PulseCase{"WaveformEffectWithoutAmplitudes", 26,
                  [](const Handles& h) {
                      // Without amplitudes the log fills them in by position: timings 0,20,20,80
                      // give 0,default,0,default, with 0 for the off entries.
                      h.vibrator.Call("vibrate", Effect("createWaveform", kSuccess, -1));
                  },
                  "vibrate waveform 0,20,20,80 amplitudes 0,default,0,default repeat -1",
                  Kind::Waveform, true},
        PulseCase{"RepeatingWaveform", 30,
                  [](const Handles& h) {
                      // Repeating from index 1 skips the initial wait of 0, so each further round
                      // starts at the 80 ms buzz.
                      h.vibrator.Call("vibrate",
                                      Effect("createWaveform", kWarning, kWarningAmplitudes, 1));
                  },
                  "vibrate waveform 0,80,20,40 amplitudes 0,255,0,120 repeat 1", Kind::Waveform,
                  true},
        PulseCase{"Cancel", 26, [](const Handles& h) { h.vibrator.Call("cancel"); },
                  "vibrate cancel", Kind::Cancel, false},
        PulseCase{"DefaultBuzz", 26, [](const Handles&) { Handheld::Vibrate(); }, "vibrate default",
                  Kind::Default, false}),
    [](const ::testing::TestParamInfo<PulseCase>& info) { return std::string(info.param.name); });

TEST_F(AndroidBridgeTest, EffectsAndAmplitudeControlExistFromLevel26) {
    for (int level : {25, 26}) {
        SCOPED_TRACE("API level " + std::to_string(level));
        DeviceInfo::SetApiLevel(level);
        const Handles handles = TakeHandles();
        EXPECT_TRUE(handles.vibrator.Call<bool>("hasVibrator"));
        // Below 26 the lookup does not throw; it gives an empty handle that tests as false.
        EXPECT_EQ(static_cast<bool>(AndroidJavaClass(kEffectClass)), level >= 26);
        if (level >= 26) {
            EXPECT_TRUE(handles.vibrator.Call<bool>("hasAmplitudeControl"));
        } else {
            EXPECT_THROW(handles.vibrator.Call<bool>("hasAmplitudeControl"), AndroidJavaException);
        }
    }

    // The effect has to be made at 26, since its class is missing at 25. Lowering the level
    // afterwards leaves the vibrate overload as the only thing that can fail.
    DeviceInfo::SetApiLevel(26);
    const AndroidJavaObject effect = Effect("createOneShot", int64_t{40}, 120);
    DeviceInfo::SetApiLevel(25);
    EXPECT_THROW(TakeHandles().vibrator.Call("vibrate", effect), AndroidJavaException)
        << "vibrate(VibrationEffect) is not there below 26";
    EXPECT_TRUE(pulses.empty());
}

struct BadCallCase {
    const char* name;
    std::function<void(const Handles&)> call;
    // Part of the exception text; the test searches for it in what(), so a row may give just the
    // exception name or the full signature as well.
    const char* exception;
};
void PrintTo(const BadCallCase& c, std::ostream* os) { *os << c.name; }

class AndroidBridgeBadCalls : public AndroidBridgeTest,
                              public ::testing::WithParamInterface<BadCallCase> {};

TEST_P(AndroidBridgeBadCalls, RaiseTheJavaExceptionAndVibrateNothing) {
    const BadCallCase& c = GetParam();
    // Taken outside the try block, so a failure during set-up cannot pass for the expected
    // exception.
    const Handles handles = TakeHandles();
    try {
        c.call(handles);
        // Not fatal, so the checks below still show whether the call vibrated.
        ADD_FAILURE() << "no exception, expected " << c.exception;
    } catch (const AndroidJavaException& e) {
        EXPECT_NE(std::string(e.what()).find(c.exception), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(pulses.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AndroidBridge, AndroidBridgeBadCalls,
    ::testing::Values(
        BadCallCase{"ZeroLengthPulse",
                    [](const Handles&) { Effect("createOneShot", int64_t{0}, 40); },
                    "IllegalArgumentException"},
        BadCallCase{"ZeroAmplitudePulse",
                    [](const Handles&) { Effect("createOneShot", int64_t{20}, 0); },
                    "IllegalArgumentException"},
        BadCallCase{"AmplitudeAbove255",
                    [](const Handles&) { Effect("createOneShot", int64_t{20}, 256); },
                    "IllegalArgumentException"},
        BadCallCase{"PulseLengthAsInt", [](const Handles&) { Effect("createOneShot", 20, 40); },
                    "NoSuchMethodError: android.os.VibrationEffect.createOneShot(II)"},
        BadCallCase{"VibrateWithAnInt", [](const Handles& h) { h.vibrator.Call("vibrate", 20); },
                    "NoSuchMethodError: android.os.Vibrator.vibrate(I)"},
        BadCallCase{"WaveformLengthsDiffer",
                    [](const Handles&) {
                        // Three timings against two amplitudes: the lists must have equal length.
                        Effect("createWaveform", std::vector<int64_t>{0, 20, 20},
                               std::vector<int>{0, 40}, -1);
                    },
                    "IllegalArgumentException"},
        BadCallCase{
            "WaveformOfZeros",
            [](const Handles&) {
                // A pattern whose timings add up to 0 ms has nothing to play.
                Effect("createWaveform", std::vector<int64_t>{0, 0}, std::vector<int>{0, 0}, -1);
            },
            "IllegalArgumentException"},
        BadCallCase{
            "WaveformRepeatPastTheEnd",
            [](const Handles&) { Effect("createWaveform", kSuccess, kSuccessAmplitudes, 4); },
            "IllegalArgumentException"},
        BadCallCase{"PlainWaveformRepeatPastTheEnd",
                    [](const Handles& h) { h.vibrator.Call("vibrate", kSuccess, 4); },
                    "ArrayIndexOutOfBoundsException"},
        BadCallCase{"SdkIntReadAsLong",
                    [](const Handles&) {
                        // SDK_INT is a Java int, and reading it as a long is not widened but
                        // refused.
                        AndroidJavaClass("android.os.Build$VERSION").GetStatic<int64_t>("SDK_INT");
                    },
                    "ClassCastException"},
        BadCallCase{
            "UnknownStaticField",
            [](const Handles& h) { h.player.GetStatic<AndroidJavaObject>("currentActivityX"); },
            "NoSuchFieldError"}),
    [](const ::testing::TestParamInfo<BadCallCase>& info) { return std::string(info.param.name); });

TEST_F(AndroidBridgeTest, CallsOnEmptyHandlesAreMissingObjects) {
    const Handles handles = TakeHandles();
    // The lookup of an unknown service succeeds with an empty handle; the error comes only when
    // that handle is used.
    const AndroidJavaObject audio =
        handles.activity.Call<AndroidJavaObject>("getSystemService", "audio");
    EXPECT_FALSE(audio) << "only the vibrator service is emulated";
    EXPECT_THROW(audio.Call("vibrate", int64_t{20}), MissingObjectError);

    // An unknown class behaves the same way: constructing the handle does not throw, but static
    // calls and field reads through it do.
    const AndroidJavaClass missing("android.os.NoSuchClass");
    EXPECT_FALSE(missing);
    EXPECT_THROW(missing.CallStatic<AndroidJavaObject>("createOneShot", int64_t{20}, 40),
                 MissingObjectError);
    EXPECT_THROW(missing.GetStatic<int>("SDK_INT"), MissingObjectError);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(AndroidBridgeTest, SwitchedOffEveryCallIsInert) {
    // The handles and the effect are made while the bridge is on, because the same lookups give
    // empty handles once it is off.
    const Handles handles = TakeHandles();
    const AndroidJavaObject effect = Effect("createOneShot", int64_t{20}, 40);
    AndroidBridge::SetEnabled(false);

    EXPECT_FALSE(AndroidJavaClass(AndroidBridge::kPlayerClass));
    EXPECT_FALSE(AndroidJavaClass(kEffectClass));
    EXPECT_FALSE(handles.player.GetStatic<AndroidJavaObject>("currentActivity"));
    EXPECT_FALSE(handles.activity.Call<AndroidJavaObject>("getSystemService", "vibrator"));
    EXPECT_FALSE(handles.vibrator.Call<bool>("hasVibrator"));
    // A result that cannot be fetched becomes the empty value of its type: an empty handle, false
    // or 0.
    EXPECT_EQ(AndroidJavaClass("android.os.Build$VERSION").GetStatic<int>("SDK_INT"), 0);
    EXPECT_NO_THROW(handles.vibrator.Call("vibrate", int64_t{80}));
    EXPECT_NO_THROW(handles.vibrator.Call("vibrate", effect));
    EXPECT_NO_THROW(handles.vibrator.Call("vibrate", kFailure, -1));
    // With the bridge on, this call raises NoSuchMethodError, as the table of bad calls shows.
    EXPECT_NO_THROW(handles.vibrator.Call("vibrate", 20))
        << "not even a wrong signature is looked at";
    EXPECT_NO_THROW(AndroidJavaObject().Call("cancel")) << "nor an empty handle";
    Handheld::Vibrate();
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(pulses.empty());

    AndroidBridge::SetEnabled(true);
    // Uses the vibrator and effect from the start of the test. Exactly one line in the log also
    // shows that none of the earlier calls were held back and played on switching on.
    handles.vibrator.Call("vibrate", effect);
    EXPECT_EQ(log->lines, std::vector<std::string>{"vibrate 20 ms amplitude 40"})
        << "handles taken before the switch work again";
}

}  // namespace
