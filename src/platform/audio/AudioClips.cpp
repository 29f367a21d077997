#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

#include "platform/audio/ShopMusic.h"
#include "platform/audio/Synth.h"
#include "platform/core/Concurrently.h"

namespace {
using synth::Buffer;
using synth::Envelope;
using synth::FilterKind;
using synth::Noise;
using synth::Tone;

constexpr int kGateTicks = 8;

Buffer Silence(double length) { return Buffer(synth::Samples(length)); }

Noise Burst(FilterKind filter, double hz, double q, double length, double decay, uint32_t seed) {
    return Noise{.length = length,
                 .envelope = {.attack = 0.001, .decay = decay, .release = 0.008},
                 .filter = filter,
                 .fromHz = hz,
                 .toHz = hz,
                 .q = q,
                 .seed = seed};
}

// A customer tapped: a kalimba-like pluck with a breath of a finger on it.
Buffer Select(double length) {
    Buffer out = Silence(length);
    synth::AddTone(out, 0,
                   Tone{.hz = 784,
                        .length = length,
                        .envelope = {.attack = 0.002, .decay = 14, .release = 0.03},
                        .partials = {{1, 1, 0}, {2, 0.2, 20}, {5.4, 0.05, 60}}},
                   1);
    synth::AddNoise(out, 0, Burst(FilterKind::BandPass, 3000, 1.5, 0.01, 300, 11), 0.15);
    return out;
}

// A soft "uh-uh": two mellow tones a fourth apart, each sagging onto its pitch.
Buffer Wrong(double length) {
    Buffer out = Silence(length);
    auto note = [](double hz, double noteLength) {
        return Tone{.hz = hz,
                    .length = noteLength,
                    .envelope = {.attack = 0.015, .decay = 4, .release = 0.06},
                    .partials = {{1, 1, 0}, {2, 0.3, 6}, {3, 0.1, 10}},
                    .glideFrom = 1.04,
                    .glideTime = 0.04};
    };
    synth::AddTone(out, 0, note(392, 0.17), 1);
    synth::AddTone(out, 0.16, note(294, length - 0.16), 1);
    return out;
}

// A bubble's pop rises; two of them a sixth apart confirm.
Buffer Right(double length) {
    Buffer out = Silence(length);
    auto pop = [](double hz, double popLength) {
        return Tone{.hz = hz,
                    .length = popLength,
                    .envelope = {.attack = 0.002, .decay = 16, .release = 0.03},
                    .partials = {{1, 1, 0}, {2, 0.15, 25}},
                    .glideFrom = 0.6,
                    .glideTime = 0.015};
    };
    synth::AddTone(out, 0, pop(784, 0.16), 0.8);
    synth::AddTone(out, 0.07, pop(1319, length - 0.07), 1);
    return out;
}

// Two snips and a pause for the comb: each a hiss of the blades with a thin metal ring.
Buffer Scissors(double length) {
    Buffer out = Silence(length);
    const Tone ring{.hz = 3100,
                    .length = 0.06,
                    .envelope = {.attack = 0.001, .decay = 70, .release = 0.01},
                    .partials = {{1, 1, 0}, {1.47, 0.6, 0}, {2.09, 0.4, 0}}};
    for (double at : {0.02, 0.27}) {
        synth::AddNoise(out, at, Burst(FilterKind::HighPass, 5000, 0.7, 0.04, 90, 21), 1);
        synth::AddNoise(out, at + 0.022, Burst(FilterKind::BandPass, 2500, 2, 0.02, 150, 22), 0.6);
        synth::AddTone(out, at + 0.02, ring, 0.25);
    }
    return out;
}

// A rinse: a wash of low noise that swells and ebbs, spray above it, and a few bubbles. It is
// made a little long and its end folded into its start, which loops it without a seam.
Buffer Water(double length) {
    constexpr double kFold = 0.25;
    const double rendered = length + kFold;
    Buffer out = Silence(rendered);
    auto wash = [&](FilterKind filter, double hz, double q, uint32_t seed) {
        return Noise{.length = rendered,
                     .envelope = {.attack = 0, .decay = 0, .release = 0},
                     .filter = filter,
                     .fromHz = hz,
                     .toHz = hz,
                     .q = q,
                     .seed = seed};
    };
    synth::AddNoise(out, 0, wash(FilterKind::LowPass, 1100, 0.7, 31), 1);
    synth::AddNoise(out, 0, wash(FilterKind::BandPass, 3500, 0.6, 32), 0.35);
    const Buffer swell = synth::Steady(0.5, {{1, 0.15, 0}, {3, 0.1, 0}}, rendered);
    for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.75f + swell[i];
    constexpr double kBubbles[][2] = {{0.13, 900}, {0.41, 1300}, {0.66, 700},  {0.9, 1100},
                                      {1.22, 800}, {1.37, 1500}, {1.64, 1000}, {1.88, 1200}};
    for (const auto& [at, hz] : kBubbles) {
        synth::AddTone(out, at,
                       Tone{.hz = hz,
                            .length = 0.04,
                            .envelope = {.attack = 0.003, .decay = 60, .release = 0.01},
                            .glideFrom = 0.7,
                            .glideTime = 0.01},
                       0.12);
    }
    synth::FoldIntoLoop(out, kFold);
    return out;
}

// Ka-ching: the drawer's clack, then the register's bell, a bright struck FM pair.
Buffer Pay(double length) {
    Buffer out = Silence(length);
    synth::AddNoise(out, 0, Burst(FilterKind::BandPass, 1800, 1.5, 0.05, 60, 41), 0.5);
    synth::AddTone(out, 0,
                   Tone{.hz = 180,
                        .length = 0.07,
                        .envelope = {.attack = 0.002, .decay = 40, .release = 0.02},
                        .glideFrom = 1.5,
                        .glideTime = 0.01},
                   0.4);
    auto bell = [](double hz, double bellLength) {
        return synth::Bell{.hz = hz,
                           .length = bellLength,
                           .ratio = 3.5,
                           .index = 1.2,
                           .envelope = {.attack = 0.002, .decay = 5, .release = 0.08}};
    };
    synth::AddBell(out, 0.05, bell(1568, length - 0.05), 0.7);
    synth::AddBell(out, 0.12, bell(2093, length - 0.12), 0.6);
    return out;
}

// Money lands on the counter: a tiny struck-metal tick and its brighter echo.
Buffer Coin(double length) {
    Buffer out = Silence(length);
    auto tick = [](double hz, double tickLength) {
        return Tone{.hz = hz,
                    .length = tickLength,
                    .envelope = {.attack = 0.001, .decay = 22, .release = 0.02},
                    .partials = {{1, 1, 0}, {2.76, 0.35, 60}}};
    };
    synth::AddTone(out, 0, tick(2349, length), 1);
    synth::AddTone(out, 0.045, tick(3136, length - 0.045), 0.6);
    return out;
}

// A grumble: two falling syllables of a low voice, its "uh" vowel made by weighting the
// harmonics near the vowel's two formants, with a growl of quick tremolo.
Buffer Angry(double length) {
    Buffer out = Silence(length);
    auto syllable = [](double hz, double syllableLength) {
        std::vector<synth::Partial> harmonics;
        for (int n = 1; n <= 12; ++n) {
            auto formant = [&](double centre, double width) {
                return std::exp(-std::pow((n * hz - centre) / width, 2));
            };
            const double vowel = 0.3 + 3 * formant(600, 200) + 1.5 * formant(1100, 250);
            harmonics.push_back({double(n), vowel / n, 1.5 * n});
        }
        return Tone{.hz = hz,
                    .length = syllableLength,
                    .envelope = {.attack = 0.03, .decay = 2, .release = 0.08},
                    .partials = harmonics,
                    .glideFrom = 1.2,
                    .glideTime = 0.15};
    };
    synth::AddTone(out, 0, syllable(140, 0.28), 1);
    synth::AddTone(out, 0.31, syllable(120, length - 0.31), 1);
    const Buffer growl = synth::Steady(27, {{1, 0.2, 0}}, length);
    for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.8f + growl[i];
    return out;
}

// A customer walks off: a breath of noise sweeping down, with a darker body under it.
Buffer Leave(double length) {
    Buffer out = Silence(length);
    auto sweep = [&](FilterKind filter, double fromHz, double toHz, double q, uint32_t seed) {
        return Noise{.length = length,
                     .envelope = {.attack = 0.12, .decay = 2, .release = 0.2},
                     .filter = filter,
                     .fromHz = fromHz,
                     .toHz = toHz,
                     .q = q,
                     .seed = seed};
    };
    synth::AddNoise(out, 0, sweep(FilterKind::BandPass, 2600, 350, 1.8, 51), 1);
    synth::AddNoise(out, 0, sweep(FilterKind::LowPass, 900, 250, 0.7, 52), 0.5);
    return out;
}

// An unlock: a quick climb up a C major arpeggio of glassy notes over a high shimmer.
Buffer Unlock(double length) {
    Buffer out = Silence(length);
    constexpr double kNotes[] = {1047, 1319, 1568, 2093, 2637, 3136};
    for (size_t i = 0; i < std::size(kNotes); ++i) {
        const double at = 0.05 * static_cast<double>(i);
        synth::AddTone(out, at,
                       Tone{.hz = kNotes[i],
                            .length = length - at,
                            .envelope = {.attack = 0.002, .decay = 6, .release = 0.1},
                            .partials = {{1, 1, 0}, {2, 0.3, 8}, {3, 0.1, 14}}},
                       1 - 0.08 * static_cast<double>(i));
    }
    synth::AddNoise(out, 0,
                    Noise{.length = 0.6,
                          .envelope = {.attack = 0.05, .decay = 5, .release = 0.1},
                          .filter = FilterKind::HighPass,
                          .fromHz = 7000,
                          .toHz = 7000,
                          .q = 0.7,
                          .seed = 61},
                    0.2);
    return out;
}

// The gate held: a woodblock tick, `step` notes up a major scale from A5.
Buffer GateTick(double length, int step) {
    constexpr int kScale[kGateTicks] = {0, 2, 4, 5, 7, 9, 11, 12};
    Buffer out = Silence(length);
    synth::AddTone(out, 0,
                   Tone{.hz = 880 * std::pow(2.0, kScale[step] / 12.0),
                        .length = length,
                        .envelope = {.attack = 0.001, .decay = 45, .release = 0.02},
                        .partials = {{1, 1, 0}, {2.5, 0.3, 80}},
                        .glideFrom = 1.08,
                        .glideTime = 0.01},
                   1);
    return out;
}

// The gate paid, the level done: a brass pickup climbing G-C-E-G, then the C major chord held
// over the low C, with a bell on top.
Buffer Fanfare(double length) {
    Buffer out = Silence(length);
    auto brass = [&](double at, double hz, double noteLength, double level) {
        synth::AddTone(out, at,
                       Tone{.hz = hz,
                            .length = noteLength,
                            .envelope = {.attack = 0.025, .decay = 1.5, .release = 0.08},
                            .partials = {{1, 1, 0},
                                         {2, 0.6, 1},
                                         {3, 0.4, 2},
                                         {4, 0.25, 3},
                                         {5, 0.15, 4},
                                         {6, 0.08, 5}}},
                       level);
    };
    constexpr double kPickup[][3] = {{0, 392, 0.13},    {0.13, 523, 0.13}, {0.26, 659, 0.13},
                                     {0.39, 784, 0.36}, {0.76, 659, 0.14}, {0.9, 784, 0.14}};
    for (const auto& [at, hz, noteLength] : kPickup) brass(at, hz, noteLength, 0.5);
    constexpr double kFinal = 1.05;
    for (double hz : {523.0, 659.0, 784.0, 1047.0}) brass(kFinal, hz, length - kFinal, 0.3);
    brass(0.39, 131, 0.36, 0.5);
    brass(kFinal, 131, length - kFinal, 0.5);
    synth::AddBell(out, kFinal,
                   synth::Bell{.hz = 2093,
                               .length = length - kFinal,
                               .ratio = 3.5,
                               .index = 1,
                               .envelope = {.attack = 0.002, .decay = 3, .release = 0.2}},
                   0.2);
    return out;
}

// An interface button: a short soft click.
Buffer Button(double length) {
    Buffer out = Silence(length);
    synth::AddTone(out, 0,
                   Tone{.hz = 1500,
                        .length = length,
                        .envelope = {.attack = 0.001, .decay = 70, .release = 0.01},
                        .partials = {{1, 1, 0}, {2.3, 0.3, 120}}},
                   1);
    synth::AddNoise(out, 0, Burst(FilterKind::BandPass, 4000, 1, 0.012, 300, 71), 0.2);
    return out;
}

// Not enough money: a muted knock on wood, low and pure, falling onto its pitch.
Buffer NotEnough(double length) {
    Buffer out = Silence(length);
    synth::AddTone(out, 0,
                   Tone{.hz = 175,
                        .length = length,
                        .envelope = {.attack = 0.003, .decay = 16, .release = 0.05},
                        .partials = {{1, 1, 0}, {2, 0.45, 25}, {3, 0.2, 40}},
                        .glideFrom = 1.5,
                        .glideTime = 0.025},
                   1);
    synth::AddNoise(out, 0, Burst(FilterKind::BandPass, 700, 1.2, 0.04, 70, 81), 0.35);
    return out;
}

// A low hum with a slow throb. Every component has a whole number of cycles in the clip's one
// second, so the end meets the start without a click.
Buffer EngineLoop(double length) {
    Buffer out = synth::Steady(110, {{1, 1, 0}, {2, 0.5, 0}, {3, 0.2, 0}}, length);
    const Buffer throb = synth::Steady(6, {{1, 0.25, 0}}, length);
    for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.75f + throb[i];
    return out;
}

struct Recipe {
    AudioClips::Clip clip;
    std::function<Buffer(double length)> make;
};

// The bank. Levels are peaks in dBFS, set so the sounds are heard about equally loud for their
// weight: the big moments (pay, unlock, fanfare) -8 to -10, the everyday cues -9 to -15, the
// station loops quieter, the music at -19 under everything. The headroom rule: the two loudest
// effects at their peaks with the music stay under the limiter's ceiling (-1 dBFS), so it acts
// only when three loud moments meet, and it holds whatever meets beyond that.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = [] {
        std::vector<Recipe> all = {
            {{"select", 0.3, -12, false}, Select},
            {{"wrong", 0.46, -14, false}, Wrong},
            {{"right", 0.3, -11, false}, Right},
            {{"scissors", 0.8, -17, true}, Scissors},
            {{"water", 2.0, -21, true}, Water},
            {{"pay", 1.0, -9.5, false}, Pay},
            {{"coin", 0.25, -15, false}, Coin},
            {{"angry", 0.65, -9, false}, Angry},
            {{"leave", 0.55, -14, false}, Leave},
            {{"unlock", 1.0, -10, false}, Unlock},
            {{"fanfare", 2.0, -8, false}, Fanfare},
            {{"button", 0.06, -11, false}, Button},
            {{"not_enough", 0.28, -10, false}, NotEnough},
            {{"engine", 1.0, -18, true}, EngineLoop},
            {{"music", shop_music::kLength, -19, true}, [](double) { return shop_music::Make(); }},
        };
        for (int step = 0; step < kGateTicks; ++step)
            all.push_back({{"gate_tick_" + std::to_string(step), 0.1, -11, false},
                           [step](double length) { return GateTick(length, step); }});
        return all;
    }();
    return recipes;
}

// A loop loses its offset (so it does not thump when it starts); a one-shot gets a last short
// fade in and out so it starts and ends on silence whatever its recipe did; then the clip is
// scaled to its level.
std::vector<int16_t> Finish(Buffer sound, const AudioClips::Clip& clip) {
    if (clip.loops) {
        double sum = 0;
        for (float sample : sound) sum += sample;
        const auto mean = static_cast<float>(sum / static_cast<double>(sound.size()));
        for (float& sample : sound) sample -= mean;
    } else {
        const size_t fade = std::min(synth::Samples(0.003), sound.size() / 2);
        for (size_t i = 0; i < fade; ++i) {
            const auto level = static_cast<float>(static_cast<double>(i) / fade);
            sound[i] *= level;
            sound[sound.size() - 1 - i] *= level;
        }
    }
    float peak = 0;
    for (float sample : sound) peak = std::max(peak, std::abs(sample));
    const double scale = peak > 0 ? std::pow(10.0, clip.peakDb / 20) * 32767 / peak : 0;
    std::vector<int16_t> samples(sound.size());
    for (size_t i = 0; i < sound.size(); ++i) {
        const double scaled = sound[i] * scale;  // within +-32767 by the scale's choice
        samples[i] = static_cast<int16_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    return samples;
}
}  // namespace

const std::vector<AudioClips::Clip>& AudioClips::All() {
    static const std::vector<Clip> clips = [] {
        std::vector<Clip> all;
        for (const Recipe& recipe : Recipes()) all.push_back(recipe.clip);
        return all;
    }();
    return clips;
}

AudioClips::Sound AudioClips::SoundOf(std::string_view clip) {
    if (clip == "upgrade") clip = "unlock";
    if (clip == "pickup") clip = "select";
    const std::vector<Clip>& all = All();
    for (Sound sound = 0; sound < all.size(); ++sound)
        if (all[sound].name == clip) return sound;
    return SoundOf("button");
}

std::vector<int16_t> AudioClips::Synthesise(Sound sound) {
    const Recipe& recipe = Recipes()[sound];
    return Finish(recipe.make(recipe.clip.length), recipe.clip);
}

std::vector<std::vector<int16_t>> AudioClips::SynthesiseAll() {
    const Sound music = SoundOf("music");
    auto musicMade = Concurrently([music] { return Synthesise(music); });
    std::vector<std::vector<int16_t>> sounds(All().size());
    for (Sound sound = 0; sound < sounds.size(); ++sound)
        if (sound != music) sounds[sound] = Synthesise(sound);
    sounds[music] = musicMade.get();
    return sounds;
}
