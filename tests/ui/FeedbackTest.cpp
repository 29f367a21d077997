/*
 * Checks that vibration levels turn into the expected bridge calls, which are read back as text
 * from the engine's log. The on/off setting, its listeners and a disabled bridge are tested on the
 * same fixture. Listeners, device information and the bridge are reached through static calls, so
 * the fixture clears them before each test, and a test that changes the API level or switches the
 * bridge off calls Forget before it triggers anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/android/AndroidBridge.h"
#include "platform/android/DeviceInfo.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"
#include "ui/AndroidTaptic.h"
#include "ui/VibratorManager.h"

namespace {

class Vibration : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AndroidBridge::Reset();
        DeviceInfo::Reset();
        AndroidTaptic::Forget();
        VibratorManager::OnSwitch().clear();
        manager = engine->scene.CreateObject("VibratorManager")->AddComponent<VibratorManager>();
    }
    // Listeners go first: one bound by a test may capture that test's locals, which are already
    // destroyed here.
    void TearDown() override {
        VibratorManager::OnSwitch().clear();
        DeviceInfo::Reset();
        AndroidTaptic::Forget();
        EngineFixture::TearDown();
    }
    std::vector<std::string> Pulses() const {
        std::vector<std::string> pulses;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        for (const std::string& line : log->lines)
            if (line.rfind("vibrate", 0) == 0) pulses.push_back(line);
        return pulses;
    }
    VibratorManager* manager = nullptr;
};

struct LevelCase {
    int apiLevel;
    int level;
    std::vector<std::string> pulses;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << "api " << c.apiLevel << " level " << c.level;
}

class VibrationLevels : public Vibration, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(VibrationLevels, BecomeBridgeCallsByApiLevel) {
    DeviceInfo::SetApiLevel(GetParam().apiLevel);
    AndroidTaptic::Forget();
    VibratorManager::Trigger(GetParam().level);
    EXPECT_EQ(Pulses(), GetParam().pulses);
}

// API 26 takes amplitudes, API 25 does not. In the level 6 waveform the times alternate off and
// on, each with its amplitude: no wait, 40 ms at 120, 20 off, 40 at 120, 20 off, 80 at 255, 20
// off, 20 at 40. Repeat -1 plays it once. Level 9 yields no call.
INSTANTIATE_TEST_SUITE_P(
    Table, VibrationLevels,
    ::testing::Values(LevelCase{26, 0, {"vibrate 20 ms amplitude 40"}},
                      LevelCase{26, 1, {"vibrate 20 ms amplitude 40"}},
                      LevelCase{26, 3, {"vibrate 80 ms amplitude 255"}},
                      LevelCase{25, 3, {"vibrate 80 ms"}}, LevelCase{25, 1, {"vibrate 20 ms"}},
                      LevelCase{26,
                                6,
                                {"vibrate waveform 0,40,20,40,20,80,20,20 amplitudes "
                                 "0,120,0,120,0,255,0,40 repeat -1"}},
                      LevelCase{25, 6, {"vibrate waveform 0,40,20,40,20,80,20,20 repeat -1"}},
                      LevelCase{26, 9, {}}),
    PrintedCaseName());

TEST_F(Vibration, TheGateSilencesTriggersAndIsKeptAcrossARestart) {
    EXPECT_TRUE(VibratorManager::VibratorEnable()) << "a fresh install vibrates";
    VibratorManager::SetVibratorEnable(false);
    VibratorManager::Trigger(3);
    EXPECT_TRUE(Pulses().empty());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine->settings().GetInt(VibratorManager::kEnableKey, -1), 0);

    engine->scene.CreateObject("after a restart")->AddComponent<VibratorManager>();
    EXPECT_FALSE(VibratorManager::VibratorEnable());
    VibratorManager::SetVibratorEnable(true);
    VibratorManager::Trigger(1);
    // Pulses reads the whole log of the test, so a single line also shows that the muted level 3
    // was not played late.
    EXPECT_EQ(Pulses().size(), 1u);
}

TEST_F(Vibration, BindEventTellsTheNewListenerAtOnce) {
    std::vector<bool> heard;
    VibratorManager::BindEvent([&heard](bool on) { heard.push_back(on); });
    EXPECT_EQ(heard, std::vector<bool>{true});
    VibratorManager::Switch();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(Vibration, WithTheBridgeOffNothingVibratesAndNothingFails) {
    AndroidBridge::SetEnabled(false);
    AndroidTaptic::Forget();
    VibratorManager::Trigger(3);
    VibratorManager::Trigger(6);
    EXPECT_TRUE(Pulses().empty());
    // TearDown leaves the bridge alone, so the test turns it back on itself.
    AndroidBridge::SetEnabled(true);
}

}  // namespace
