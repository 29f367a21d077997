#include "platform/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioClips.h"
#include "platform/backends/sdl/SdlMixer.h"

namespace {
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

// The mixer's post-mix effect: the summed channels pass through the limiter on their way out.
void LimitMix(void* limiter, Uint8* stream, int bytes) {
    auto* peakLimiter = static_cast<PeakLimiter*>(limiter);
    peakLimiter->Process(reinterpret_cast<float*>(stream),
                         static_cast<size_t>(bytes) / sizeof(float) / peakLimiter->channelCount());
}

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// libasound's snd_lib_error_handler_t; the library is SDL's to load, so its header is not needed.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Looking for a card, ALSA writes a dozen "ALSA lib ..." lines to the terminal on a machine that
// has none; SDL's error says what failed anyway. The handler is set in the libasound SDL loads
// (one copy per process), which stays loaded so the handler outlives SDL's unloading it.
void SilenceAlsa() {
    static const bool silenced = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        using SetHandler = int (*)(AlsaErrorHandler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&DropAlsaMessage) == 0;
    }();
    (void)silenced;
}

// The player's one line about it, once a run, whatever the log says of the reason.
void SayNoDevice() {
    static const bool said = [] {
        std::fputs("sound off: no audio device\n", stderr);
        return true;
    }();
    (void)said;
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Shutdown(); }

std::string SdlAudioDevice::Open() {
    if (open) return {};
    std::string missing;
    mixer = SdlMixer::Get(missing);
    if (!mixer) return missing;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    // Float samples, because the mixer adds its channels with clamping in its own format: in
    // 16 bits a loud moment would be clipped before the limiter could turn it down.
    if (mixer->OpenAudio(AudioClips::kSampleRate, AUDIO_F32SYS, 2, 1024) != 0) {
        std::string reason = Mix_GetError();
        if (SDL_GetNumAudioDevices(0) == 0) SayNoDevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    open = true;
    const Clips clips = clipsMade.valid() ? clipsMade.get() : AudioClips::SynthesiseAll();
    for (const std::vector<int16_t>& samples : clips) {
        const std::vector<uint8_t> wav = WavImage(samples);
        Mix_Chunk* chunk =
            mixer->LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            std::string reason = Mix_GetError();
            Shutdown();
            return reason;
        }
        chunks.push_back(chunk);
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mixer->QuerySpec(&rate, &format, &channels);
    limiter.emplace(rate, channels);
    mixer->SetPostMix(LimitMix, &*limiter);
    fades.channels = channels;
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
    Mix_Chunk* chunk = chunks[AudioClips::SoundOf(clip)];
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
    // Set before the effect is registered, which takes the mixer's lock; the channel is not
    // handed out again until the mixer has let it go, fade and all.
    fades.left[channel] = StopFades::kFrames;
    mixer->RegisterEffect(channel, FadeOut, nullptr, &fades);
    mixer->ExpireChannel(channel, StopFades::kMilliseconds);
    channelVoice[static_cast<size_t>(channel)] = 0;
}

bool SdlAudioDevice::IsPlaying(int voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && mixer->Playing(channel) != 0;
}

void SdlAudioDevice::Shutdown() {
    if (!open) return;
    mixer->HaltChannel(-1);
    mixer->SetPostMix(nullptr, nullptr);
    limiter.reset();
    for (Mix_Chunk* chunk : chunks) mixer->FreeChunk(chunk);
    chunks.clear();
    channelVoice.clear();
    mixer->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
}

// The effect on a stopped voice's channel: a linear fade to silence, then silence until the
// mixer lets the channel go.
void SdlAudioDevice::FadeOut(int channel, void* stream, int bytes, void* stopFades) {
    auto& fades = *static_cast<StopFades*>(stopFades);
    auto* samples = static_cast<float*>(stream);
    const size_t width = static_cast<size_t>(fades.channels);
    const size_t frames = static_cast<size_t>(bytes) / sizeof(float) / width;
    int& left = fades.left[channel];
    for (size_t frame = 0; frame < frames; ++frame) {
        const float gain = static_cast<float>(left) / StopFades::kFrames;
        left = std::max(left - 1, 0);
        for (size_t c = 0; c < width; ++c) samples[frame * width + c] *= gain;
    }
}
