/*
 * Keeps at most one device voice per source and judges the end of a one-shot by the clip's length,
 * not by asking the device. Play records the voice together with the serial of the device that
 * issued it, and Stop and isPlaying check that pair first, so a number from a replaced device
 * never reaches its successor.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"

namespace {
double Now() { return Engine::HasCurrent() ? Engine::Current().clock.unscaledTime : 0.0; }
}  // namespace

void AudioSource::Reflect(FieldTableBuilder<AudioSource>& fields) {
    fields.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .StateFn("isPlaying", [](const AudioSource& source) { return source.isPlaying(); });
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::LateUpdate() {
    if (!isPlaying()) return;
    const float wanted = EffectiveVolume();
    // appliedVolume is what the device was last given, so an unchanged frame makes no call; a
    // volume of 1.5 compares as 1.
    if (wanted == appliedVolume) return;
    Audio::Device().SetVolume(voice, wanted);
    appliedVolume = wanted;
}

void AudioSource::Play() {
    Stop();
    if (clip.empty()) return;
    appliedVolume = EffectiveVolume();
    voice = Audio::Device().Play(clip, appliedVolume, loop);
    // With voice at 0 the fields below may stay stale, since VoiceIsCurrent fails before they are
    // read.
    if (voice == 0) return;
    voiceDevice = Audio::DeviceSerial();
    voiceLoops = loop;
    startedAt = Now();
    clipLength = AudioClips::Length(clip);
}

void AudioSource::Stop() {
    if (VoiceIsCurrent()) Audio::Device().Stop(voice);
    voice = 0;
}

bool AudioSource::isPlaying() const {
    if (!VoiceIsCurrent()) return false;
    return voiceLoops || Now() - startedAt < clipLength;
}

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

bool AudioSource::VoiceIsCurrent() const {
    return voice != 0 && voiceDevice == Audio::DeviceSerial();
}
