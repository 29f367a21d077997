/*
 * Joins the settings button to its popup and to the two switches kept by the audio manager. Awake
 * builds the popup and wires what opens and closes it; Start finds the switch buttons and draws
 * their first state. A tap on a switch changes the value in the audio manager and then redraws
 * from what the manager reports, so the buttons hold no state of their own. Required parts missing
 * from the content throw during this setup.
 */
#include "ui/SettingBtn.h"

#include <stdexcept>

#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "framework/Sounds.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/AudioManager.h"

namespace {
// State 0 means off and picks the first picture; any other value means on and picks the second.
// With `slide` false the knob jumps to its place, as for the first drawing; a tap passes true.
void ShowState(Button& button, const std::vector<std::string>& sprites, ToggleSwitch& toggle,
               int state, bool slide) {
    if (sprites.size() < 2)
        throw std::logic_error("SettingBtn needs an off and an on picture for each switch");
    if (button.targetGraphic) button.targetGraphic->sprite = sprites[state == 0 ? 0 : 1];
    toggle.Show(state != 0, slide);
}
}  // namespace

void SettingBtn::Reflect(FieldTableBuilder<SettingBtn>& fields) {
    fields.Field("soundSprites", &SettingBtn::soundSprites)
        .Field("vibratorSprites", &SettingBtn::vibratorSprites)
        .Field("cover", &SettingBtn::cover)
        .Field("panel", &SettingBtn::panel)
        .Field("closeBtn", &SettingBtn::closeBtn)
        .State("isShow", &SettingBtn::isShow)
        .State("sound", &SettingBtn::sound)
        .State("vibrator", &SettingBtn::vibrator);
}

void SettingBtn::Awake() {
    BaseUIManager::Awake();
    // Must agree with the popup, which is built closed below: ShowChildBtn chooses between Open
    // and Close by this flag alone.
    isShow = false;
    if (!cover || !panel)
        throw std::logic_error("SettingBtn needs its cover and its panel, and has not got both");
    popup = SettingsPopup(*cover, *panel);
    if (Button* own = GetComponent<Button>()) own->onClick.AddListener([this] { ShowChildBtn(); });
    if (Button* dim = cover->GetComponent<Button>())
        dim->onClick.AddListener([this] { ClosePanel(); });
    if (closeBtn) closeBtn->onClick.AddListener([this] { ClosePanel(); });
}

void SettingBtn::Start() {
    audioManager = FuncManager::GetManager<AudioManager>();
    sound = SwitchButton(NameCode::UISound);
    soundToggle = ToggleOf(*sound);
    ShowState(*sound, soundSprites, soundToggle, audioManager->soundSwitch(), false);
    sound->onClick.AddListener([this] { SoundSwitch(); });
    vibrator = SwitchButton(NameCode::UIVibrator);
    vibratorToggle = ToggleOf(*vibrator);
    vibrator->onClick.AddListener([this] { VibratorSwitch(); });
    ShowState(*vibrator, vibratorSprites, vibratorToggle, audioManager->vibratorSwitch(), false);
}

void SettingBtn::LateUpdate() {
    // The cover's object stays active until the closing tween ends, so the fit is also kept up
    // while the panel shrinks away.
    if (cover && cover->gameObject()->activeSelf()) popup.Fit();
}

// Returns the first image of exactly this name that has a Button, passing over a namesake without
// one. The result is never null, as a miss throws.
Button* SettingBtn::SwitchButton(const std::string& imageName) const {
    for (const Ref<Image>& image : imagelist)
        if (image && image->gameObject()->name == imageName)
            if (Button* button = image->GetComponent<Button>()) return button;
    throw std::logic_error("SettingBtn has no button on an image named " + imageName);
}

// Throws when the track or its Image is missing; the ToggleSwitch constructor makes the same
// demand for the knob.
ToggleSwitch SettingBtn::ToggleOf(const Button& button) {
    const Transform* track = button.transform()->Find("Track");
    Image* image = track ? track->gameObject()->GetComponent<Image>() : nullptr;
    if (!image)
        throw std::logic_error("the switch " + button.gameObject()->ScenePath() +
                               " has no child named Track with an Image");
    return ToggleSwitch(*image);
}

void SettingBtn::ShowChildBtn() {
    Sounds::Play(NameCode::SoundButton);
    isShow = !isShow;
    if (isShow)
        popup.Open();
    else
        popup.Close();
}

// Closing goes through ShowChildBtn, which plays the sound and keeps the flag and the popup in
// step. The check matters because ShowChildBtn toggles: without it, closing a closed panel would
// open it.
void SettingBtn::ClosePanel() {
    if (isShow) ShowChildBtn();
}

void SettingBtn::SoundSwitch() {
    // Before the switch: switching the sound off still answers the finger.
    Sounds::Play(NameCode::SoundButton);
    // Turns 0 into 1 and 1 into 0, which relies on the stored value being one of the two.
    audioManager->SetSoundSwitch(1 - audioManager->soundSwitch());
    ShowState(*sound, soundSprites, soundToggle, audioManager->soundSwitch(), true);
}

void SettingBtn::VibratorSwitch() {
    Sounds::Play(NameCode::SoundButton);
    // The same flip between 0 and 1 as for the sound.
    audioManager->SetVibratorSwitch(1 - audioManager->vibratorSwitch());
    ShowState(*vibrator, vibratorSprites, vibratorToggle, audioManager->vibratorSwitch(), true);
}
