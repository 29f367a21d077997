#pragma once
// The sound device on SDL2_mixer (loaded by the first Open, see SdlMixer): the game's clips are
// synthesised into mixer chunks when it opens, and each voice is one mixer channel. SDL picks
// the output (SDL_AUDIODRIVER: "dummy" plays headless in real time, "disk" writes the mix to
// SDL_DISKAUDIOFILE).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;
struct SdlMixer;

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Starts SDL's audio subsystem (only that one) and the mixer; on failure everything it
    // started is stopped again and SDL's reason is returned.
    std::string Open() override;
    int Play(const std::string& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Shutdown() override;
    const char* Name() const override { return "sdl"; }

private:
    static constexpr int kFirstChannels = 16;
    static constexpr int kMostChannels = 64;

    int ChannelOf(int voice) const;
    int FreeChannel();

    bool open = false;
    const SdlMixer* mixer = nullptr;  // loaded by the first Open
    std::vector<Mix_Chunk*> chunks;   // by AudioClips::Sound
    std::vector<int> channelVoice;    // the voice each mixer channel last started
    int nextVoice = 1;
};
