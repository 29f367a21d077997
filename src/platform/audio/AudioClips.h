#pragma once
// The game's sounds, made in code: one clip per event of the shop ("select", "pay", "fanfare",
// ...) and the music loop, each at a level set against the others, which every audio back-end
// plays the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AudioClips {
public:
    // A sound of the bank: its index in All().
    using Sound = size_t;
    static constexpr int kSampleRate = 44100;

    struct Clip {
        std::string name;
        double length = 0;   // seconds; a loop repeats after this
        double peakDb = 0;   // its level: the loudest sample, in dB of full scale
        bool loops = false;  // made to repeat without a seam
    };

    static const std::vector<Clip>& All();
    // The sound a clip name plays. The older names play the nearest sound ("upgrade" the unlock
    // sparkle, "pickup" the select pluck); an unknown name plays the soft "button" click.
    static Sound SoundOf(std::string_view clip);
    static double Length(Sound sound) { return All()[sound].length; }
    static double Length(std::string_view clip) { return Length(SoundOf(clip)); }
    // Mono 16-bit samples at kSampleRate, Length(sound) long, peaking at its level.
    static std::vector<int16_t> Synthesise(Sound sound);
    // Every sound, by Sound. The music, as long to make as all the rest, is made alongside them
    // on a second thread.
    static std::vector<std::vector<int16_t>> SynthesiseAll();
};
