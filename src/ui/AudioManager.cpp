/*
 * Keeps two lists in step, the audio sources and their unscaled volumes, and multiplies one by the
 * sound switch to mute or restore the other. Awake fills the lists and registers the player;
 * PlaySource adds sources it has not met. Both switches are read from the store on first use and
 * written back when set.
 */
#include "ui/AudioManager.h"

#include <algorithm>

#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "ui/SoundManagerExtensions.h"
#include "ui/VibratorManager.h"

namespace {
// A stored switch is 0 or 1; anything else a hand-edited store may hold reads as on.
int ReadSwitch(const std::string& key) { return DataManager::GetKey(key, 1) == 0 ? 0 : 1; }
}  // namespace

void AudioManager::Reflect(FieldTableBuilder<AudioManager>& fields) {
    fields.State("audioSources", &AudioManager::audioSources)
        .State("audioLevels", &AudioManager::audioLevels)
        .StateFn("soundSwitch", [](const AudioManager& m) { return m._soundSwitch; })
        .StateFn("vibratorSwitch", [](const AudioManager& m) { return m._vibratorSwitch; });
}

void AudioManager::Awake() {
    audioSources.clear();
    audioLevels.clear();
    for (AudioSource* source : gameObject()->GetComponentsInChildren<AudioSource>(false))
        Adopt(*source);
    // Runs after every source is adopted, since Adopt must record the volumes before the switch
    // scales them. A muted source adopted late would have 0 as its level and stay silent.
    Reflash();
    Sounds::SetPlayer(*this, *this);
}

void AudioManager::Start() { PlaySound(NameCode::SoundMusic, false, true); }

void AudioManager::Adopt(AudioSource& source) {
    // The sources of levels that are gone leave, or a long session would keep every station's.
    for (size_t i = audioSources.size(); i-- > 0;) {
        if (audioSources[i]) continue;
        audioSources.erase(audioSources.begin() + static_cast<std::ptrdiff_t>(i));
        audioLevels.erase(audioLevels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    audioSources.emplace_back(&source);
    audioLevels.push_back(source.volume);
}

int AudioManager::soundSwitch() {
    if (_soundSwitch == -1) _soundSwitch = ReadSwitch(NameCode::PreSound);
    return _soundSwitch;
}

void AudioManager::SetSoundSwitch(int value) {
    // Set before Reflash, which takes its factor from this cached value.
    _soundSwitch = value;
    DataManager::SetKey(NameCode::PreSound, value);
    Reflash();
}

int AudioManager::vibratorSwitch() {
    if (_vibratorSwitch == -1) _vibratorSwitch = ReadSwitch(NameCode::PreVibrator);
    return _vibratorSwitch;
}

void AudioManager::SetVibratorSwitch(int value) {
    _vibratorSwitch = value;
    DataManager::SetKey(NameCode::PreVibrator, value);
    // Only exactly 1 opens the gate, and reading the switch through vibratorSwitch leaves the gate
    // alone.
    VibratorManager::SetVibratorEnable(value == 1);
}

// Works from the recorded level each time, so repeated toggling loses nothing: a level of 0.4 goes
// to 0 and back to 0.4.
void AudioManager::Reflash() {
    const float volume = static_cast<float>(soundSwitch());
    for (size_t i = 0; i < audioSources.size(); ++i)
        if (audioSources[i]) audioSources[i]->volume = audioLevels[i] * volume;
}

// Only the first live source of that name counts. If it is already playing and overLap is false,
// the call does nothing.
void AudioManager::PlaySound(const std::string& name, bool overLap, bool isLoop) {
    for (const Ref<AudioSource>& source : audioSources) {
        if (!source || source->gameObject()->name != name) continue;
        if (!source->isPlaying() || overLap) SoundManagerExtensions::PlayBySwitch(*source, isLoop);
        return;
    }
}

void AudioManager::PlayEffect(const std::string& name) {
    if (soundSwitch() == 1) PlaySound(name, true, false);
}

void AudioManager::PlaySource(AudioSource& source) {
    if (std::none_of(audioSources.begin(), audioSources.end(),
                     [&source](const Ref<AudioSource>& known) { return known.get() == &source; })) {
        Adopt(source);
        // Adopt has just appended this source, so its level is the last one.
        source.volume = audioLevels.back() * static_cast<float>(soundSwitch());
    }
    source.Play();
}
