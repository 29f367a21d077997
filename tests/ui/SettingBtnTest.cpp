#include "ui/SettingBtn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/ScriptedInputFixture.h"
#include "ui/AudioManager.h"
#include "ui/VibratorManager.h"

namespace {

// The real main scene, played through taps on screen points.
class SettingsOnScreen : public ScriptedGameFixture {
protected:
    using ScriptedGameFixture::Tap;
    // The press, the release and one frame more between taps, on the middle of `path`.
    void Tap(const std::string& path) {
        Tap(Object(path)->GetComponent<RectTransform>()->ScreenRect().center());
        Frames(1);
    }
    std::string Picture(const std::string& path) {
        return Object(path)->GetComponent<Image>()->sprite;
    }
    int Stored(const std::string& key) { return engine().settings().GetInt(key, -1); }
};

TEST_F(SettingsOnScreen, AFreshInstallShowsBothSwitchesOnAndFoldsTheChildButtons) {
    Start();
    EXPECT_EQ(Picture("Canvas/SettingBtn/S-On-OFF"), "sound_on");
    EXPECT_EQ(Picture("Canvas/SettingBtn/V-On-OFF"), "vibration_on");
    EXPECT_EQ(Object("Canvas/SettingBtn/S-On-OFF")->transform()->localScale(), glm::vec3(0));
    Tap("Canvas/SettingBtn");
    EXPECT_EQ(Object("Canvas/SettingBtn/S-On-OFF")->transform()->localScale(), glm::vec3(1));
    Tap("Canvas/SettingBtn");
    EXPECT_EQ(Object("Canvas/SettingBtn/S-On-OFF")->transform()->localScale(), glm::vec3(0));
}

TEST_F(SettingsOnScreen, TheSwitchesFlipStoreAndSurviveARestart) {
    Start();
    Tap("Canvas/SettingBtn");
    Tap("Canvas/SettingBtn/S-On-OFF");
    EXPECT_EQ(Stored(NameCode::PreSound), 0);
    EXPECT_EQ(Picture("Canvas/SettingBtn/S-On-OFF"), "sound_off");
    for (const auto& source : FuncManager::GetManager<AudioManager>()->audioSources)
        EXPECT_EQ(source->volume, 0.0f);

    Tap("Canvas/SettingBtn/V-On-OFF");
    EXPECT_EQ(Stored(NameCode::PreVibrator), 0);
    EXPECT_EQ(Stored(VibratorManager::kEnableKey), 0) << "the switch drives the vibration gate";
    EXPECT_FALSE(VibratorManager::VibratorEnable());

    Start();  // a new game on the same data directory
    EXPECT_EQ(Picture("Canvas/SettingBtn/S-On-OFF"), "sound_off");
    EXPECT_EQ(Picture("Canvas/SettingBtn/V-On-OFF"), "vibration_off");
    EXPECT_FALSE(VibratorManager::VibratorEnable());
    Tap("Canvas/SettingBtn");
    Tap("Canvas/SettingBtn/S-On-OFF");
    Tap("Canvas/SettingBtn/V-On-OFF");
    EXPECT_EQ(Stored(NameCode::PreSound), 1);
    EXPECT_EQ(Stored(NameCode::PreVibrator), 1);
    EXPECT_TRUE(VibratorManager::VibratorEnable());
    const AudioManager& audio = *FuncManager::GetManager<AudioManager>();
    for (size_t i = 0; i < audio.audioSources.size(); ++i)
        EXPECT_EQ(audio.audioSources[i]->volume, audio.audioLevels[i]) << "back at its level";
}

}  // namespace
