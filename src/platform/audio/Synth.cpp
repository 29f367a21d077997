#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

#include "platform/audio/AudioClips.h"

namespace synth {
namespace {
constexpr double kRate = AudioClips::kSampleRate;
constexpr double kTau = 2 * std::numbers::pi;
// Partials above this would fold back below it as harsh aliases.
constexpr double kHighestHz = 0.45 * kRate;

// A smooth step from 0 to 1 as x goes from 0 to 1: level at both ends, so the rise of a sound
// has no corner at its start or top.
double SmoothRise(double x) { return x * x * (3 - 2 * x); }

// The envelope sample by sample; the decay is a running product, as exp() per sample would
// cost more than the rest of a tone.
Buffer Shape(const Envelope& envelope, size_t count) {
    Buffer shape(count);
    const double step = std::exp(-envelope.decay / kRate);
    double decayed = 1;
    for (float& level : shape) {
        level = static_cast<float>(decayed);
        decayed *= step;
    }
    const size_t rise = std::min(Samples(envelope.attack), count);
    for (size_t i = 0; i < rise; ++i)
        shape[i] *= static_cast<float>(SmoothRise(static_cast<double>(i) / rise));
    const size_t fall = std::min(Samples(envelope.release), count);
    for (size_t i = 0; i < fall; ++i)
        shape[count - 1 - i] *= static_cast<float>(SmoothRise(static_cast<double>(i) / fall));
    return shape;
}

bool Audible(double hz) { return hz < kHighestHz; }
// A partial's level, against the tone's, below which it is not heard (-100 dB).
constexpr double kInaudible = 1e-5;

// The partials of a tone at a fixed pitch, summed. Each sine is a unit phasor turned by a
// complex multiply per sample; the partials turn side by side, so the processor overlaps them.
Buffer SteadyPartials(const Tone& tone, size_t count) {
    struct Rotor {
        double re, im, cosTurn, sinTurn, amplitude, fade;
    };
    std::vector<Rotor> rotors;
    for (const Partial& partial : tone.partials) {
        const double hz = tone.hz * partial.ratio;
        if (!Audible(hz)) continue;
        const double turn = kTau * hz / kRate;
        rotors.push_back({1, 0, std::cos(turn), std::sin(turn), partial.level,
                          std::exp(-partial.decay / kRate)});
    }
    Buffer sum(count);
    for (size_t i = 0; i < count; ++i) {
        // A partial that has died away is dropped; a struck note's upper ones soon do.
        if (i % 1024 == 0)
            std::erase_if(rotors, [](const Rotor& r) { return r.amplitude < kInaudible; });
        double sample = 0;
        for (Rotor& r : rotors) {
            sample += r.amplitude * r.im;
            const double re = r.re * r.cosTurn - r.im * r.sinTurn;
            r.im = r.re * r.sinTurn + r.im * r.cosTurn;
            r.re = re;
            r.amplitude *= r.fade;
        }
        sum[i] = static_cast<float>(sample);
    }
    return sum;
}

// The partials of a gliding tone, summed: the phase is the integral of
// hz * (1 + (glideFrom - 1) * e^(-t / glideTime)). Whole-numbered partials are powers of the
// fundamental's phasor, which spares a sine each; the others take their own.
Buffer GlidingPartials(const Tone& tone, size_t count) {
    struct Sine {
        double ratio, amplitude, fade;
        int harmonic;  // the ratio when it is a whole number, else 0
    };
    std::vector<Sine> sines;
    for (const Partial& partial : tone.partials) {
        if (!Audible(tone.hz * partial.ratio * std::max(1.0, tone.glideFrom))) continue;
        const bool whole = partial.ratio >= 1 && partial.ratio == std::floor(partial.ratio);
        sines.push_back({partial.ratio, partial.level, std::exp(-partial.decay / kRate),
                         whole ? static_cast<int>(partial.ratio) : 0});
    }
    std::sort(sines.begin(), sines.end(),
              [](const Sine& a, const Sine& b) { return a.harmonic < b.harmonic; });
    const double settleStep = std::exp(-1 / (tone.glideTime * kRate));
    double settle = 1;  // e^(-t / glideTime)
    Buffer sum(count);
    for (size_t i = 0; i < count; ++i, settle *= settleStep) {
        const double t = static_cast<double>(i) / kRate;
        const double phase =
            kTau * tone.hz * (t + (tone.glideFrom - 1) * tone.glideTime * (1 - settle));
        const std::complex<double> turn = std::polar(1.0, phase);
        std::complex<double> power = 1;
        int powerOf = 0;
        double sample = 0;
        for (Sine& sine : sines) {
            for (; powerOf < sine.harmonic; ++powerOf) power *= turn;
            const double value = sine.harmonic ? power.imag() : std::sin(sine.ratio * phase);
            sample += sine.amplitude * value;
            sine.amplitude *= sine.fade;
        }
        sum[i] = static_cast<float>(sample);
    }
    return sum;
}

// A state-variable filter in its trapezoidal form, which stays stable while its corner moves.
class Filter {
public:
    Filter(FilterKind kind, double q) : kind(kind), damping(1 / q) {}

    void Tune(double hz) {
        const double g = std::tan(std::numbers::pi * std::min(hz, kHighestHz) / kRate);
        a1 = 1 / (1 + g * (g + damping));
        a2 = g * a1;
        a3 = g * a2;
    }

    double Next(double in) {
        const double v3 = in - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (kind) {
            case FilterKind::LowPass:
                return v2;
            case FilterKind::BandPass:
                return damping * v1;  // unit gain at the corner, whatever the q
            case FilterKind::HighPass:
                return in - damping * v1 - v2;
        }
        return 0;
    }

private:
    FilterKind kind;
    double damping;
    double a1 = 0, a2 = 0, a3 = 0;
    double ic1 = 0, ic2 = 0;
};
}  // namespace

size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

Buffer Render(const Tone& tone) {
    const size_t count = Samples(tone.length);
    const bool glides = tone.glideTime > 0 && tone.glideFrom != 1;
    Buffer sound = glides ? GlidingPartials(tone, count) : SteadyPartials(tone, count);
    const Buffer shape = Shape(tone.envelope, count);
    for (size_t i = 0; i < count; ++i) sound[i] *= shape[i];
    return sound;
}

Buffer Steady(double hz, std::vector<Partial> partials, double length) {
    Tone tone;
    tone.hz = hz;
    tone.partials = std::move(partials);
    return SteadyPartials(tone, Samples(length));
}

void Mix(Buffer& out, double at, const Buffer& sound, double level, bool wrap) {
    const auto gain = static_cast<float>(level);
    size_t to = Samples(at);
    if (wrap && !out.empty()) to %= out.size();
    // In runs that end at the buffer's end or the sound's, so the adding vectorises.
    for (size_t from = 0; from < sound.size() && to < out.size(); to = 0) {
        const size_t run = std::min(sound.size() - from, out.size() - to);
        for (size_t i = 0; i < run; ++i) out[to + i] += gain * sound[from + i];
        from += run;
        if (!wrap) break;
    }
}

void AddTone(Buffer& out, double at, const Tone& tone, double level) {
    Mix(out, at, Render(tone), level);
}

void AddBell(Buffer& out, double at, const Bell& bell, double level) {
    const Buffer shape = Shape(bell.envelope, Samples(bell.length));
    const size_t start = Samples(at);
    for (size_t i = 0; i < shape.size() && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double modulator = bell.index * shape[i] * std::sin(kTau * bell.hz * bell.ratio * t);
        out[start + i] +=
            static_cast<float>(level * shape[i] * std::sin(kTau * bell.hz * t + modulator));
    }
}

void AddNoise(Buffer& out, double at, const Noise& noise, double level) {
    const Buffer shape = Shape(noise.envelope, Samples(noise.length));
    const size_t start = Samples(at);
    Filter filter(noise.filter, noise.q);
    uint32_t state = noise.seed ? noise.seed : 1;
    const double sweep = std::log(noise.toHz / noise.fromHz);
    for (size_t i = 0; i < shape.size() && start + i < out.size(); ++i) {
        // Retuning every few samples is as smooth to the ear and spares most tan() calls.
        if (i % 16 == 0)
            filter.Tune(noise.fromHz * std::exp(sweep * static_cast<double>(i) / shape.size()));
        state ^= state << 13;  // xorshift32
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 2147483648.0 - 1;
        out[start + i] += static_cast<float>(level * shape[i] * filter.Next(white));
    }
}

void FoldIntoLoop(Buffer& sound, double overlap) {
    const size_t fold = Samples(overlap);
    const size_t kept = sound.size() - fold;
    for (size_t i = 0; i < fold; ++i) {
        const double x = std::numbers::pi / 2 * static_cast<double>(i) / fold;
        sound[i] = static_cast<float>(sound[i] * std::sin(x) + sound[kept + i] * std::cos(x));
    }
    sound.resize(kept);
}

}  // namespace synth
