#pragma once
// The game's sounds, made in code: a clip name ("coin", "pickup", "engine", ...) picks one of a
// few synthesised sounds, which every audio back-end plays the same way.

#include <cstdint>
#include <string_view>
#include <vector>

class AudioClips {
public:
    enum class Sound { Ding, Blip, EngineLoop };
    static constexpr int kSampleRate = 44100;

    // "coin" and "upgrade" ding; "engine" is the soft loop; "pickup" and every other name blip.
    static Sound SoundOf(std::string_view clip);
    // Seconds; a looping clip repeats after this.
    static double Length(Sound sound);
    static double Length(std::string_view clip) { return Length(SoundOf(clip)); }
    // Mono 16-bit samples at kSampleRate. The engine loop joins its end to its start.
    static std::vector<int16_t> Synthesise(Sound sound);
};
