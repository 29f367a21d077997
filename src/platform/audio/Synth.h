#pragma once
// The instruments the game's sounds are made of: tones of sine partials, FM bells and filtered
// noise, each shaped by an envelope, written into a float buffer at AudioClips::kSampleRate.
// Levels here are relative: a finished clip is scaled to its level afterwards.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

using Buffer = std::vector<float>;

// How a sound rises and falls. The rise and the fall are smooth steps, so no sound starts or
// stops with a jump; in between it dies away exponentially.
struct Envelope {
    double attack = 0.004;   // seconds from silence to full level
    double decay = 0;        // per second: the level is e^(-decay * t); 0 holds
    double release = 0.012;  // seconds of fall to silence at the sound's end
};

// One sine of a tone, as a ratio of the tone's frequency. Its own decay comes on top of the
// envelope's, so upper partials can die first as in a plucked or struck note.
struct Partial {
    double ratio = 1;
    double level = 1;
    double decay = 0;  // per second
};

struct Tone {
    double hz = 440;
    double length = 0.2;  // seconds, the release included
    Envelope envelope;
    std::vector<Partial> partials = std::vector<Partial>(1);  // the pure sine
    // A glide into the pitch: it starts at `glideFrom` times `hz` and closes on `hz` with this
    // time constant in seconds; 0 holds the pitch.
    double glideFrom = 1;
    double glideTime = 0;
};

// The tone alone, at full level.
Buffer Render(const Tone& tone);
// Sines that neither rise nor fall, `length` seconds of them: a hum, or a slow swell to scale a
// sound by.
Buffer Steady(double hz, std::vector<Partial> partials, double length);
// Adds `sound` at `level`, starting `at` seconds into `out`. With `wrap` what runs past
// the end comes in again at the start, as it sounds in a loop; without, it is cut.
void Mix(Buffer& out, double at, const Buffer& sound, double level, bool wrap = false);
void AddTone(Buffer& out, double at, const Tone& tone, double level);

// A two-operator FM bell: the modulator at `ratio` times the pitch, its depth `index` dying
// away with the envelope, so the bright strike mellows into a sine.
struct Bell {
    double hz = 1000;
    double length = 0.6;
    double ratio = 3.5;
    double index = 2;
    Envelope envelope;
};
void AddBell(Buffer& out, double at, const Bell& bell, double level);

enum class FilterKind { LowPass, BandPass, HighPass };

// Noise through a resonant filter whose corner moves from `fromHz` to `toHz` (exponentially)
// over the sound's length.
struct Noise {
    double length = 0.1;
    Envelope envelope;
    FilterKind filter = FilterKind::BandPass;
    double fromHz = 2000;
    double toHz = 2000;
    double q = 1;
    uint32_t seed = 1;  // the same seed makes the same noise, so a clip is the same every run
};
void AddNoise(Buffer& out, double at, const Noise& noise, double level);

// Seconds to samples at the bank's rate, rounded.
size_t Samples(double seconds);

// Folds the last `overlap` seconds of `sound` into its start with an equal-power cross-fade and
// drops them: the result loops without a seam even for noise.
void FoldIntoLoop(Buffer& sound, double overlap);

}  // namespace synth
