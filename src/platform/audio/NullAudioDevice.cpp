/*
 * Keeps each started voice in a map under a rising number, so stopping or adjusting an ended voice
 * finds nothing and changes nothing.
 */
#include "platform/audio/NullAudioDevice.h"

int NullAudioDevice::Play(const std::string& clip, float volume, bool loop) {
    const int voice = nextVoice++;
    voices[voice] = Voice{clip, volume, loop};
    return voice;
}

void NullAudioDevice::SetVolume(int voice, float volume) {
    auto it = voices.find(voice);
    if (it != voices.end()) it->second.volume = volume;
}

void NullAudioDevice::Stop(int voice) { voices.erase(voice); }
