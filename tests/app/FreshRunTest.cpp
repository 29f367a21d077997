// A run's state belongs to its engine: a second game in the same process starts as the first
// did, whatever the first left behind.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/Game.h"
#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidEmulation.h"
#include "platform/android/DeviceInfo.h"
#include "support/TempDir.h"
#include "ui/AndroidTaptic.h"
#include "ui/VibratorManager.h"

namespace {

std::unique_ptr<Game> HeadlessGame(const TempDir& data) {
    RunOptions options;
    options.headless = true;
    options.dataDir = data.path;
    return std::make_unique<Game>(options);
}

TEST(FreshRun, TheSecondGameOfAProcessStartsClean) {
    int heardByTheFirst = 0;
    {
        TempDir data;
        std::unique_ptr<Game> first = HeadlessGame(data);
        first->Start();
        first->Frame(1.0 / 60.0);
        // The first run leaves every kind of state it can: a pool copy out, a changed record, a
        // listener to the vibrator, an older device read by the haptics, the vibration gate on.
        ASSERT_NE(LPoolManager::Release(NameCode::PoolUIMoney), nullptr);
        GameData richer = *DataManager::gameData();
        richer.player.Money += Decimal::FromFloat(5);
        DataManager::UpdateData(richer);
        AndroidEmulation::SetVibrationObserver([&](const VibrationPulse&) { ++heardByTheFirst; });
        DeviceInfo::SetApiLevel(25);
        ASSERT_EQ(AndroidTaptic::AndroidSDKVersion(), 25);
        VibratorManager::SetVibratorEnable(true);
        AndroidBridge::SetEnabled(false);
    }

    TempDir data;
    std::unique_ptr<Game> second = HeadlessGame(data);
    EXPECT_FALSE(DataManager::gameData().has_value()) << "no record before the scene is built";
    EXPECT_THROW(LPoolManager::PoolOf(NameCode::PoolUIMoney), std::out_of_range)
        << "no pools before the scene is built";
    EXPECT_TRUE(AndroidBridge::Enabled());
    EXPECT_EQ(DeviceInfo::apiLevel(), DeviceInfo::kDefaultApiLevel);
    EXPECT_FALSE(VibratorManager::VibratorEnable());

    second->Start();
    second->Frame(1.0 / 60.0);
    ASSERT_TRUE(DataManager::gameData().has_value());
    EXPECT_EQ(*DataManager::gameData(), DefaultGameData());
    EXPECT_EQ(AndroidTaptic::AndroidSDKVersion(), DeviceInfo::kDefaultApiLevel);
    for (const Ref<GameObject>& copy : LPoolManager::PoolOf(NameCode::PoolUIMoney).queue)
        EXPECT_TRUE(copy) << "every pooled copy is of this run";
    VibratorManager::SetVibratorEnable(true);
    VibratorManager::Trigger(1);
    EXPECT_EQ(heardByTheFirst, 0) << "the first run's listener went with it";
}

}  // namespace
