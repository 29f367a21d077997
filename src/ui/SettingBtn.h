#pragma once
// The on-screen settings button: a tap unfolds or folds its two child buttons, which flip the
// sound and vibration switches and show their state.

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "ui/BaseUIManager.h"

class AudioManager;
class Button;
template <class C>
class FieldTableBuilder;

class SettingBtn final : public BaseUIManager {
public:
    std::vector<std::string> soundSprites;  // [0] the picture when off, [1] when on
    std::vector<std::string> vibratorSprites;
    Ref<Button> sound;
    Ref<Button> vibrator;
    bool isShow = false;
    Ref<AudioManager> audioManager;

    static void Reflect(FieldTableBuilder<SettingBtn>& fields);

    // Folds the child buttons away and listens to its own button.
    void Awake() override;
    // Finds the audio manager and the two switch buttons, shows their state, listens to them.
    void Start() override;

    void ShowChildBtn();
    void SoundSwitch();
    void VibratorSwitch();

private:
    Button* SwitchButton(const std::string& imageName) const;
};
