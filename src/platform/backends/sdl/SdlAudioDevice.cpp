#include "platform/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl/SdlMixer.h"

namespace {
constexpr AudioClips::Sound kSounds[] = {AudioClips::Sound::Ding, AudioClips::Sound::Blip,
                                         AudioClips::Sound::EngineLoop};

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit WAV image in memory: the mixer converts it to its own output format on loading.
std::vector<uint8_t> WavImage(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    auto tag = [&wav](const char* four) { wav.insert(wav.end(), four, four + 4); };
    tag("RIFF");
    PutLittleEndian(wav, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2);  // PCM
    PutLittleEndian(wav, 1, 2);  // mono
    PutLittleEndian(wav, AudioClips::kSampleRate, 4);
    PutLittleEndian(wav, AudioClips::kSampleRate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    tag("data");
    PutLittleEndian(wav, dataBytes, 4);
    for (int16_t sample : samples) PutLittleEndian(wav, static_cast<uint16_t>(sample), 2);
    return wav;
}

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Shutdown(); }

std::string SdlAudioDevice::Open() {
    if (open) return {};
    std::string missing;
    mixer = SdlMixer::Get(missing);
    if (!mixer) return missing;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    if (mixer->OpenAudio(AudioClips::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    open = true;
    for (AudioClips::Sound sound : kSounds) {
        const std::vector<uint8_t> wav = WavImage(AudioClips::Synthesise(sound));
        Mix_Chunk* chunk =
            mixer->LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            std::string reason = Mix_GetError();
            Shutdown();
            return reason;
        }
        chunks.push_back(chunk);
    }
    channelVoice.assign(mixer->AllocateChannels(kFirstChannels), 0);
    return {};
}

int SdlAudioDevice::FreeChannel() {
    for (int channel = 0; channel < static_cast<int>(channelVoice.size()); ++channel)
        if (!mixer->Playing(channel)) return channel;
    if (channelVoice.size() >= static_cast<size_t>(kMostChannels)) return -1;
    const int first = static_cast<int>(channelVoice.size());
    channelVoice.resize(mixer->AllocateChannels(first * 2), 0);
    return static_cast<int>(channelVoice.size()) > first ? first : -1;
}

int SdlAudioDevice::Play(const std::string& clip, float volume, bool loop) {
    if (!open) return 0;
    const int channel = FreeChannel();
    if (channel < 0) return 0;
    Mix_Chunk* chunk = chunks[static_cast<size_t>(AudioClips::SoundOf(clip))];
    // The volume is set before the channel starts, so no sample plays at the old one.
    mixer->Volume(channel, MixerVolume(volume));
    if (mixer->PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    channelVoice[static_cast<size_t>(channel)] = nextVoice;
    return nextVoice++;
}

int SdlAudioDevice::ChannelOf(int voice) const {
    if (!open || voice <= 0) return -1;
    auto it = std::find(channelVoice.begin(), channelVoice.end(), voice);
    return it == channelVoice.end() ? -1 : static_cast<int>(it - channelVoice.begin());
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) mixer->Volume(channel, MixerVolume(volume));
}

void SdlAudioDevice::Stop(int voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    mixer->HaltChannel(channel);
    channelVoice[static_cast<size_t>(channel)] = 0;
}

bool SdlAudioDevice::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && mixer->Playing(channel) != 0;
}

void SdlAudioDevice::Shutdown() {
    if (!open) return;
    mixer->HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks) mixer->FreeChunk(chunk);
    chunks.clear();
    channelVoice.clear();
    mixer->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
}
