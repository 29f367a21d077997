#pragma once
// Keeps the sound and vibration switches, mutes or unmutes its audio sources, and plays one of
// them by name.

#include <string>
#include <vector>

#include "framework/BaseFuncManager.h"
#include "platform/core/Ref.h"

class AudioSource;
template <class C>
class FieldTableBuilder;

class AudioManager final : public BaseFuncManager {
public:
    std::vector<Ref<AudioSource>> audioSources;  // on this object and its active descendants

    static void Reflect(FieldTableBuilder<AudioManager>& fields);

    void Awake() override;

    // 1 on, 0 off; read from the store the first time ("sound", "vibrator", default 1).
    int soundSwitch();
    void SetSoundSwitch(int value);
    int vibratorSwitch();
    // Also drives the vibration gate, so the switch on the settings button really works.
    void SetVibratorSwitch(int value);

    void Reflash();
    void PlaySound(const std::string& name, bool overLap, bool isLoop);

private:
    int _soundSwitch = -1;
    int _vibratorSwitch = -1;
};
