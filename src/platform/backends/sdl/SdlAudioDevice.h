#pragma once
// The sound device on SDL2_mixer (loaded by the first Open, see SdlMixer): the game's clips are
// synthesised into mixer chunks when it opens, each voice is one mixer channel, and the mix
// passes through a PeakLimiter on its way out so that it never clips. SDL picks the output
// (SDL_AUDIODRIVER: "dummy" plays headless in real time, "disk" writes the mix to
// SDL_DISKAUDIOFILE, as native floats).

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PeakLimiter.h"

struct Mix_Chunk;
struct SdlMixer;

class SdlAudioDevice final : public AudioDevice {
public:
    // The clips (AudioClips::SynthesiseAll) are made by the first Open, or handed in while they
    // are made elsewhere, so that making them overlaps the rest of a start.
    using Clips = std::vector<std::vector<int16_t>>;
    SdlAudioDevice() = default;
    explicit SdlAudioDevice(std::future<Clips> clipsBeingMade)
        : clipsMade(std::move(clipsBeingMade)) {}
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

    // A stopped voice fades out over a few milliseconds, since a cut mid-wave clicks. The fade
    // runs on the mixer's thread as an effect on the channel, which the mixer lets go once the
    // fade is surely over.
    struct StopFades {
        static constexpr int kFrames = 441;       // 10 ms
        static constexpr int kMilliseconds = 60;  // the fade, and a mixer buffer before it
        int channels = 2;                         // of the mixer's output
        int left[kMostChannels] = {};             // per channel: frames of its fade to play
    };
    static void FadeOut(int channel, void* stream, int bytes, void* stopFades);

    int ChannelOf(int voice) const;
    int FreeChannel();

    bool open = false;
    std::future<Clips> clipsMade;        // until the first Open takes them
    const SdlMixer* mixer = nullptr;     // loaded by the first Open
    std::vector<Mix_Chunk*> chunks;      // by AudioClips::Sound
    std::optional<PeakLimiter> limiter;  // on the mixed output while open
    StopFades fades;
    std::vector<int> channelVoice;  // the voice each mixer channel last started
    int nextVoice = 1;
};
