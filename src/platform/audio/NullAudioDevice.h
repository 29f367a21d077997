#pragma once
// The silent device, for tests and headless runs, and whenever no sound device opens. It keeps
// what was asked of it so tests can read it back. It has no clock: a voice plays until stopped,
// and sources end their one-shots by time.

#include <map>
#include <string>

#include "platform/audio/AudioDevice.h"

class NullAudioDevice final : public AudioDevice {
public:
    struct Voice {
        std::string clip;
        float volume = 0;
        bool loop = false;
    };

    std::string Open() override { return {}; }
    int Play(const std::string& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override { return voices.count(voice) != 0; }
    void Shutdown() override { voices.clear(); }
    const char* Name() const override { return "null"; }

    // The voices not yet stopped, by voice number.
    const std::map<int, Voice>& playing() const { return voices; }
    int playCount() const { return nextVoice - 1; }

private:
    std::map<int, Voice> voices;
    int nextVoice = 1;
};
