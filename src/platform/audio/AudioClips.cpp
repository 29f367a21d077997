#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kTau = 2 * std::numbers::pi;

size_t SampleCount(AudioClips::Sound sound) {
    return static_cast<size_t>(std::lround(AudioClips::Length(sound) * AudioClips::kSampleRate));
}

int16_t ToSample(double value) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// A short fade at both ends keeps one-shots from clicking.
double Edges(double t, double length, double fade) {
    return std::min({1.0, t / fade, (length - t) / fade});
}

// Two struck notes a fifth apart, the second after 80 ms, each ringing down.
double Ding(double t, double length) {
    auto note = [](double since, double hz) {
        if (since < 0) return 0.0;
        return std::exp(-since * 9.0) *
               (std::sin(kTau * hz * since) + 0.3 * std::sin(kTau * 2 * hz * since));
    };
    return 0.32 * Edges(t, length, 0.004) * (0.7 * note(t, 987.77) + note(t - 0.08, 1318.51));
}

// A quick rising chirp; the phase is the integral of the swept frequency.
double Blip(double t, double length) {
    const double from = 520, to = 1240;
    const double phase = kTau * (from * t + (to - from) * t * t / (2 * length));
    return 0.35 * Edges(t, length, 0.006) * std::exp(-t * 12.0) * std::sin(phase);
}

// A low hum with a slow throb. Every component has a whole number of cycles in the clip's one
// second, so the end meets the start without a click.
double EngineLoop(double t) {
    const double hum =
        std::sin(kTau * 55 * t) + 0.5 * std::sin(kTau * 110 * t) + 0.2 * std::sin(kTau * 165 * t);
    const double throb = 0.75 + 0.25 * std::sin(kTau * 6 * t);
    return 0.12 * throb * hum;
}
}  // namespace

AudioClips::Sound AudioClips::SoundOf(std::string_view clip) {
    if (clip == "coin" || clip == "upgrade") return Sound::Ding;
    if (clip == "engine") return Sound::EngineLoop;
    return Sound::Blip;
}

double AudioClips::Length(Sound sound) {
    switch (sound) {
        case Sound::Ding:
            return 0.45;
        case Sound::Blip:
            return 0.12;
        case Sound::EngineLoop:
            return 1.0;
    }
    return 0;
}

std::vector<int16_t> AudioClips::Synthesise(Sound sound) {
    const size_t count = SampleCount(sound);
    const double length = Length(sound);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        switch (sound) {
            case Sound::Ding:
                samples[i] = ToSample(Ding(t, length));
                break;
            case Sound::Blip:
                samples[i] = ToSample(Blip(t, length));
                break;
            case Sound::EngineLoop:
                samples[i] = ToSample(EngineLoop(t));
                break;
        }
    }
    return samples;
}
