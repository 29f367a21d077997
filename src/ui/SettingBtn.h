#pragma once
// The on-screen settings button: a tap opens the settings panel over the shop, where two
// switches flip the sound and the vibration and show their state; a tap on the button again, on
// the panel's close button or on the dim screen around the panel closes it. The panel carries a
// Button of its own, without listeners, so that a tap on it closes nothing.

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "ui/BaseUIManager.h"
#include "ui/SettingsPopup.h"
#include "ui/ToggleSwitch.h"

class AudioManager;
class Button;
class Image;
class RectTransform;
template <class C>
class FieldTableBuilder;

class SettingBtn final : public BaseUIManager {
public:
    std::vector<std::string> soundSprites;  // [0] the picture when off, [1] when on
    std::vector<std::string> vibratorSprites;
    Ref<Image> cover;          // the dim screen behind the panel, with a Button; the panel on it
    Ref<RectTransform> panel;  // the panel itself, at the centre of the cover
    Ref<Button> closeBtn;
    Ref<Button> sound;
    Ref<Button> vibrator;
    bool isShow = false;  // the panel is open or opening
    Ref<AudioManager> audioManager;

    static void Reflect(FieldTableBuilder<SettingBtn>& fields);

    // Closes the panel at once and listens to its own button, the cover and the close button.
    void Awake() override;
    // Finds the audio manager and the two switch buttons, shows their state, listens to them.
    void Start() override;
    // Keeps the open panel on the screen, whatever its size.
    void LateUpdate() override;

    // Opens the panel, or closes it when it is open.
    void ShowChildBtn();
    void ClosePanel();
    void SoundSwitch();
    void VibratorSwitch();

private:
    Button* SwitchButton(const std::string& imageName) const;
    // `button` is the row of a switch: its target image shows the switch's picture, and beneath
    // it the track named "Track" shows the switch's state.
    static ToggleSwitch ToggleOf(const Button& button);

    SettingsPopup popup;
    ToggleSwitch soundToggle;
    ToggleSwitch vibratorToggle;
};
