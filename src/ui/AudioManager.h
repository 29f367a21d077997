#pragma once
// Keeps the sound and vibration switches, mutes or unmutes its audio sources, and plays one of
// them by name: the run's sound player, the shop's music among them.

#include <string>
#include <vector>

#include "framework/BaseFuncManager.h"
#include "framework/Sounds.h"
#include "platform/core/Ref.h"

class AudioSource;
template <class C>
class FieldTableBuilder;

class AudioManager final : public BaseFuncManager, public Sounds::Player {
public:
    std::vector<Ref<AudioSource>> audioSources;  // on this object and its active descendants
    // Each source's volume as the content sets it, by the index in audioSources: the switch
    // scales it, so the music stays under the effects.
    std::vector<float> audioLevels;

    static void Reflect(FieldTableBuilder<AudioManager>& fields);

    // Gathers the sources and becomes the run's sound player.
    void Awake() override;
    // The music starts with the shop.
    void Start() override;

    // 1 on, 0 off; read from the store the first time ("sound", "vibrator", default 1).
    int soundSwitch();
    void SetSoundSwitch(int value);
    int vibratorSwitch();
    // Also drives the vibration gate, so the switch on the settings button really works.
    void SetVibratorSwitch(int value);

    void Reflash();
    void PlaySound(const std::string& name, bool overLap, bool isLoop);

    // With the sound off a one-shot is not started at all; a loop starts silent, so that it is
    // heard as soon as the sound is switched on.
    void PlayEffect(const std::string& name) override;
    void PlaySource(AudioSource& source) override;

private:
    void Adopt(AudioSource& source);

    int _soundSwitch = -1;
    int _vibratorSwitch = -1;
};
