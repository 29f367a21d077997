#pragma once
// A sound on a scene object: which clip, how loud, whether it loops, and whether it starts by
// itself. It plays through Audio::Device() with at most one voice.

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class AudioSource : public Behaviour {
public:
    std::string clip;         // a sound name: "coin", "pickup", "engine", ...
    float volume = 1;         // 0..1
    bool loop = false;        // taken when playing starts
    bool playOnAwake = true;  // plays each time the source becomes active and enabled
    bool mute = false;        // silences without stopping

    void OnEnable() override;
    void OnDisable() override;  // stops
    void OnDestroy() override;
    // Hands volume and mute changes to the playing voice.
    void LateUpdate() override;

    // Starts the clip from the beginning; a playing one restarts, never a second voice.
    void Play();
    void Stop();
    // A one-shot ends when its clip's length has passed on the unscaled game clock, so a run at a
    // fixed frame duration answers the same as one in real time, and pausing the game's time
    // does not hold sounds back.
    bool isPlaying() const;

    static void Reflect(FieldTableBuilder<AudioSource>& fields);

private:
    float EffectiveVolume() const;
    bool VoiceIsCurrent() const;

    int voice = 0;
    uint64_t voiceDevice = 0;  // Audio::DeviceSerial() when the voice started
    bool voiceLoops = false;
    double startedAt = 0;  // unscaled game time
    double clipLength = 0;
    float appliedVolume = 0;
};
