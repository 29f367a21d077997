#include "ui/SettingBtn.h"

#include <algorithm>
#include <stdexcept>

#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "framework/Sounds.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/AudioManager.h"

namespace {
void ShowPicture(Button& button, const std::vector<std::string>& sprites, int state) {
    if (sprites.size() < 2)
        throw std::logic_error("SettingBtn needs an off and an on picture for each switch");
    if (button.targetGraphic) button.targetGraphic->sprite = sprites[state == 0 ? 0 : 1];
}
}  // namespace

void SettingBtn::Reflect(FieldTableBuilder<SettingBtn>& fields) {
    fields.Field("soundSprites", &SettingBtn::soundSprites)
        .Field("vibratorSprites", &SettingBtn::vibratorSprites)
        .State("isShow", &SettingBtn::isShow)
        .State("sound", &SettingBtn::sound)
        .State("vibrator", &SettingBtn::vibrator);
}

void SettingBtn::Awake() {
    BaseUIManager::Awake();
    isShow = false;
    const bool hasChildren =
        std::any_of(imagelist.begin(), imagelist.end(), [](const Ref<Image>& image) {
            return image && image->gameObject()->name != NameCode::UISettingBtn;
        });
    if (hasChildren) UIToScale(glm::vec3(0), NameCode::UISettingBtn);
    if (Button* own = GetComponent<Button>()) own->onClick.AddListener([this] { ShowChildBtn(); });
}

void SettingBtn::Start() {
    audioManager = FuncManager::GetManager<AudioManager>();
    sound = SwitchButton(NameCode::UISound);
    ShowPicture(*sound, soundSprites, audioManager->soundSwitch());
    sound->onClick.AddListener([this] { SoundSwitch(); });
    vibrator = SwitchButton(NameCode::UIVibrator);
    vibrator->onClick.AddListener([this] { VibratorSwitch(); });
    ShowPicture(*vibrator, vibratorSprites, audioManager->vibratorSwitch());
}

Button* SettingBtn::SwitchButton(const std::string& imageName) const {
    for (const Ref<Image>& image : imagelist)
        if (image && image->gameObject()->name == imageName)
            if (Button* button = image->GetComponent<Button>()) return button;
    throw std::logic_error("SettingBtn has no button on an image named " + imageName);
}

void SettingBtn::ShowChildBtn() {
    Sounds::Play(NameCode::SoundButton);
    isShow = !isShow;
    UIToScale(glm::vec3(isShow ? 1.0f : 0.0f), NameCode::UISettingBtn);
}

void SettingBtn::SoundSwitch() {
    // Before the switch: switching the sound off still answers the finger.
    Sounds::Play(NameCode::SoundButton);
    audioManager->SetSoundSwitch(1 - audioManager->soundSwitch());
    ShowPicture(*sound, soundSprites, audioManager->soundSwitch());
}

void SettingBtn::VibratorSwitch() {
    Sounds::Play(NameCode::SoundButton);
    audioManager->SetVibratorSwitch(1 - audioManager->vibratorSwitch());
    ShowPicture(*vibrator, vibratorSprites, audioManager->vibratorSwitch());
}
