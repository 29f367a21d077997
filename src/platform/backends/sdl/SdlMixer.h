#pragma once
// SDL2_mixer, loaded when the sound device first opens rather than with the program: a headless
// run never plays a sound, and the mixer brings some twenty libraries of its own (PulseAudio,
// FluidSynth, JACK, ...) whose loading was a large part of every headless start.

#include <SDL_mixer.h>

#include <string>

struct SdlMixer {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_ExpireChannel) ExpireChannel;
    decltype(&Mix_RegisterEffect) RegisterEffect;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_SetPostMix) SetPostMix;

    // The mixer's functions, loaded on the first call and kept; null when the library or one of
    // them cannot be found, with the reason in `error`.
    static const SdlMixer* Get(std::string& error);
};
