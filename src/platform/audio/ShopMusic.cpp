#include "platform/audio/ShopMusic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace shop_music {
namespace {
using synth::Tone;

constexpr double kBeat = 60 / kBeatsPerMinute;

// Equal temperament from MIDI key numbers (69 is A4 at 440 Hz).
double Hz(int key) { return 440 * std::pow(2.0, (key - 69) / 12.0); }

struct Chord {
    int bass;      // the root, low
    int voice[3];  // the piano's three notes, close together so the hand barely moves
};

// I - vi - IV - V, twice.
constexpr Chord kChords[kBars] = {
    {48, {64, 67, 72}}, {45, {64, 69, 72}}, {41, {65, 69, 72}}, {43, {62, 67, 71}},
    {48, {64, 67, 72}}, {45, {64, 69, 72}}, {41, {65, 69, 72}}, {43, {62, 67, 71}},
};

// A mallet rings out by itself, so the tune gives only where each note is struck.
struct Note {
    int bar;
    double beat;  // from the bar's start
    int key;
};

// The tune: the second half answers the first a step higher, and the last bar climbs down
// through the dominant so the loop falls back into its first note.
constexpr Note kMelody[] = {
    {0, 0, 76}, {0, 1, 79},   {0, 1.5, 76}, {0, 2, 72},   {0, 3, 74},   {0, 3.5, 76}, {1, 0, 72},
    {1, 1, 69}, {1, 2, 72},   {1, 2.5, 76}, {2, 0, 77},   {2, 1, 76},   {2, 1.5, 74}, {2, 2, 72},
    {2, 3, 69}, {3, 0, 71},   {3, 1, 74},   {3, 1.5, 79}, {3, 3.5, 74}, {4, 0, 76},   {4, 0.5, 79},
    {4, 1, 84}, {4, 2, 83},   {4, 2.5, 79}, {4, 3, 76},   {5, 0, 81},   {5, 1, 79},   {5, 1.5, 76},
    {5, 2, 72}, {5, 3.5, 76}, {6, 0, 77},   {6, 0.5, 81}, {6, 1, 84},   {6, 2, 81},   {6, 2.5, 77},
    {6, 3, 76}, {6, 3.5, 74}, {7, 0, 74},   {7, 1, 71},   {7, 1.5, 74}, {7, 2, 67},
};

double At(int bar, double beat) { return (bar * 4 + beat) * kBeat; }

// A round plucked bass: the second and third partials carry it on small speakers.
Tone Bass(int key, double beats) {
    return Tone{.hz = Hz(key),
                .length = beats * kBeat,
                .envelope = {.attack = 0.006, .decay = 3.5, .release = 0.05},
                .partials = {{1, 1, 0}, {2, 0.45, 6}, {3, 0.15, 10}}};
}

// An electric piano: a warm body with a faint bell-like tine that dies at once.
Tone Piano(int key, double beats) {
    return Tone{.hz = Hz(key),
                .length = beats * kBeat,
                .envelope = {.attack = 0.004, .decay = 2.5, .release = 0.06},
                .partials = {{1, 1, 0}, {2, 0.35, 3}, {3, 0.1, 6}, {7, 0.05, 35}}};
}

// A soft mallet: a marimba's bar sounds its fourth partial briefly over the fundamental.
Tone Mallet(int key) {
    return Tone{.hz = Hz(key),
                .length = 0.6,
                .envelope = {.attack = 0.003, .decay = 5, .release = 0.06},
                .partials = {{1, 1, 0}, {4, 0.22, 40}, {10, 0.04, 90}}};
}

enum class Instrument { Bass, Piano, Mallet };

// Each distinct note is rendered once: the loop plays most of them many times over.
class Notes {
public:
    explicit Notes(synth::Buffer& out) : out(out) {}

    void Play(Instrument instrument, int bar, double beat, int key, double beats, double level) {
        auto [it, added] = rendered.try_emplace({instrument, key, beats});
        if (added) it->second = synth::Render(Make(instrument, key, beats));
        synth::Mix(out, At(bar, beat), it->second, level, true);
    }

private:
    static Tone Make(Instrument instrument, int key, double beats) {
        switch (instrument) {
            case Instrument::Bass:
                return Bass(key, beats);
            case Instrument::Piano:
                return Piano(key, beats);
            case Instrument::Mallet:
                return Mallet(key);
        }
        return Tone{};
    }

    synth::Buffer& out;
    std::map<std::tuple<Instrument, int, double>, synth::Buffer> rendered;
};

void AddBass(Notes& notes) {
    // The root on the beats, an answer on the offbeats: root, octave, fifth, octave.
    struct Step {
        double beat, beats;
        int interval;
    };
    constexpr Step kPattern[] = {{0, 1, 0}, {1.5, 0.5, 12}, {2, 1, 7}, {3.5, 0.5, 12}};
    for (int bar = 0; bar < kBars; ++bar)
        for (const Step& step : kPattern)
            notes.Play(Instrument::Bass, bar, step.beat, kChords[bar].bass + step.interval,
                       step.beats, 0.5);
}

void AddChords(Notes& notes) {
    // A held chord on the bar, light stabs on the "and" of three and four.
    struct Hit {
        double beat, beats, level;
    };
    constexpr Hit kHits[] = {{0, 2, 0.2}, {2.5, 0.5, 0.14}, {3.5, 0.5, 0.14}};
    for (int bar = 0; bar < kBars; ++bar)
        for (const Hit& hit : kHits)
            for (int key : kChords[bar].voice)
                notes.Play(Instrument::Piano, bar, hit.beat, key, hit.beats, hit.level);
}

void AddMelody(Notes& notes) {
    for (const Note& note : kMelody)
        notes.Play(Instrument::Mallet, note.bar, note.beat, note.key, 0, 0.4);
}

void AddShaker(synth::Buffer& out) {
    for (int eighth = 0; eighth < kBars * 8; ++eighth) {
        const synth::Noise tick{.length = 0.05,
                                .envelope = {.attack = 0.004, .decay = 60, .release = 0.01},
                                .filter = synth::FilterKind::HighPass,
                                .fromHz = 6000,
                                .toHz = 6000,
                                .q = 0.7,
                                .seed = static_cast<uint32_t>(eighth + 1)};
        const bool offbeat = eighth % 2 == 1;
        synth::AddNoise(out, eighth * kBeat / 2, tick, offbeat ? 0.06 : 0.03);
    }
}
}  // namespace

synth::Buffer Make() {
    synth::Buffer out(synth::Samples(kLength));
    Notes notes(out);
    AddBass(notes);
    AddChords(notes);
    AddMelody(notes);
    AddShaker(out);
    return out;
}
}  // namespace shop_music
