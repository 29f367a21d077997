/*
 * Checks the sound bank by synthesising the clips and measuring the 16-bit samples that come out.
 * Small helpers reduce a sample vector to a peak, a mean, an RMS or a local bend, and the tests
 * compare these with the name, length, loop flag and decibel level the bank declares. One
 * parameterised suite goes through the sounds the game needs, another through names that map to a
 * different sound. The remaining tests look across clips: rising tick pitch, headroom when sounds
 * overlap, and equality of single and bulk synthesis.
 */
#include "platform/audio/AudioClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/PeakLimiter.h"

namespace {

using Samples = std::vector<int16_t>;

// The sample is widened to int before abs, because the magnitude of -32768 is 32768, which int16_t
// cannot hold. An empty vector gives 0.
double Peak(const Samples& samples) {
    int peak = 0;
    for (int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
    return peak;
}

// The vector must not be empty: zero samples would divide 0 by 0 and give NaN, which fails any
// comparison.
double Mean(const Samples& samples) {
    double sum = 0;
    for (int16_t sample : samples) sum += sample;
    return sum / static_cast<double>(samples.size());
}

// The loudest stretch of `window` samples, as an RMS: how loud a short sound is heard.
double LoudestRms(const Samples& samples, size_t window) {
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += std::pow(samples[i], 2);
        // Drops the sample that has just left the window. With a window of 3, i = 3 removes sample
        // 0 and leaves 1 to 3. The squares are whole numbers small enough for a double, so the
        // running sum picks up no rounding error.
        if (i >= window) sum -= std::pow(samples[i - window], 2);
        loudest = std::max(loudest, sum);
    }
    // The divisor is the full window even when the clip is shorter, so a short clip is measured as
    // if silence filled the rest.
    return std::sqrt(loudest / static_cast<double>(window));
}

// |x[i] - 2 x[i-1] + x[i-2]|, how far a sample leaves the line of the two before it. A click
// is a sample far off the line.
int Bend(const Samples& s, size_t i, size_t previous, size_t beforeThat) {
    // The indices are passed one by one so that a caller can wrap round the end of a loop. For
    // 100, 110, 120 the bend is 0; for 100, 110, 200 it is |200 - 220 + 100| = 80. The arithmetic
    // is done in int, where the largest result, about 131,000, fits.
    return std::abs(s[i] - 2 * s[previous] + s[beforeThat]);
}

// What the game needs of each sound: its name, whether it loops, how long it may be.
struct ClipNeed {
    std::string name;
    bool loops;
    double shortest, longest;  // seconds
};
// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by name and
// not as raw bytes.
void PrintTo(const ClipNeed& c, std::ostream* os) { *os << c.name; }

std::vector<ClipNeed> ShopSounds() {
    std::vector<ClipNeed> needs = {
        {"select", false, 0.05, 0.5},    {"wrong", false, 0.2, 0.8},   {"right", false, 0.1, 0.5},
        {"scissors", true, 0.3, 3},      {"water", true, 0.5, 4},      {"pay", false, 0.3, 1.5},
        {"coin", false, 0.05, 0.5},      {"angry", false, 0.2, 1.2},   {"leave", false, 0.2, 1},
        {"unlock", false, 0.3, 1.5},     {"fanfare", false, 1.5, 2.5}, {"button", false, 0.02, 0.2},
        {"not_enough", false, 0.1, 0.5}, {"music", true, 8, 16},       {"engine", true, 0.5, 4},
    };
    for (int step = 0; step < 8; ++step)
        needs.push_back({"gate_tick_" + std::to_string(step), false, 0.03, 0.3});
    return needs;
}

class AudioClipsBank : public ::testing::TestWithParam<ClipNeed> {};

TEST_P(AudioClipsBank, ClipIsFinishedAtItsLevel) {
    const ClipNeed& need = GetParam();
    const AudioClips::Sound sound = AudioClips::SoundOf(need.name);
    const AudioClips::Clip& clip = AudioClips::All()[sound];
    // SoundOf answers an unknown name with a substitute sound, so only comparing the names shows
    // that the bank really holds this one.
    ASSERT_EQ(clip.name, need.name) << "the bank has the sound";
    EXPECT_EQ(clip.loops, need.loops);
    EXPECT_GE(clip.length, need.shortest);
    EXPECT_LE(clip.length, need.longest);

    const Samples samples = AudioClips::Synthesise(sound);
    ASSERT_EQ(samples.size(),
              static_cast<size_t>(std::lround(clip.length * AudioClips::kSampleRate)));

    // Turns decibels below full scale into sample units: -6 dB gives 10^(-0.3), about 0.501, times
    // 32767, so about 16422.
    const double level = std::pow(10.0, clip.peakDb / 20) * 32767;
    const double peak = Peak(samples);
    EXPECT_LE(clip.peakDb, -6) << "a single sound leaves the mix room";
    EXPECT_LE(peak, level + 1) << "within its level";
    // A factor of 0.89 is about -1 dB, so together with the check above the peak is held to a
    // narrow band under the declared level.
    EXPECT_GE(peak, level * 0.89) << "and reaching it, within 1 dB";
    EXPECT_LE(std::abs(Mean(samples)), 0.01 * peak) << "no offset";

    // A square wave, or a clipped one, sits at its peak for most of its samples.
    const auto atPeak = std::count_if(samples.begin(), samples.end(),
                                      [&](int16_t s) { return std::abs(s) >= 0.95 * peak; });
    // Even a steady pure sine spends about a fifth of its samples above 0.95 of its peak, so a 2%
    // limit also requires the loudest moments to be brief.
    EXPECT_LT(static_cast<double>(atPeak) / samples.size(), 0.02)
        << atPeak << " samples at the peak";

    const size_t n = samples.size();
    if (clip.loops) {
        // The seam is no sharper than the sound's own bends (almost all of them).
        std::vector<int> bends;
        for (size_t i = 2; i < n; ++i) bends.push_back(Bend(samples, i, i - 1, i - 2));
        // Finds the 99.9th percentile without a full sort. With 10000 bends the index is 9990, so
        // the nine largest are ignored and a few sharp spots in the clip cannot loosen the seam
        // check.
        std::nth_element(bends.begin(), bends.begin() + bends.size() * 999 / 1000, bends.end());
        const int usual = bends[bends.size() * 999 / 1000];
        // Treats the clip as a ring. Two bends straddle the seam: sample 0 after the last two
        // samples, and sample 1 after sample 0 and the last one.
        EXPECT_LE(Bend(samples, 0, n - 1, n - 2), usual + 1) << "the end runs into the start";
        EXPECT_LE(Bend(samples, 1, 0, n - 1), usual + 1) << "the end runs into the start";
    } else {
        EXPECT_LE(std::abs(samples.front()), 0.01 * peak) << "starts from silence";
        EXPECT_LE(std::abs(samples.back()), 0.01 * peak) << "ends on silence";
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_LT(std::abs(samples[i]), 0.1 * peak) << "rises without a jump, sample " << i;
            EXPECT_LT(std::abs(samples[n - 1 - i]), 0.1 * peak) << "falls without a jump";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioClipsBank, ::testing::ValuesIn(ShopSounds()),
                         [](const ::testing::TestParamInfo<ClipNeed>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return info.param.name;
                         });

struct NameCase {
    const char* clip;
    const char* plays;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.clip << '"'; }

class AudioClipsNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(AudioClipsNames, OlderAndUnknownNamesPlayTheNearestSound) {
    const NameCase c = GetParam();
    EXPECT_EQ(AudioClips::All()[AudioClips::SoundOf(c.clip)].name, c.plays);
    // Calls Length both by name and by sound number, so the two overloads must agree as well as
    // the mapping.
    EXPECT_EQ(AudioClips::Length(c.clip), AudioClips::Length(AudioClips::SoundOf(c.plays)));
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioClipsNames,
                         ::testing::Values(NameCase{"coin", "coin"}, NameCase{"upgrade", "unlock"},
                                           NameCase{"pickup", "select"},
                                           NameCase{"engine", "engine"},
                                           NameCase{"smash", "button"}, NameCase{"", "button"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             // GoogleTest does not accept an empty test name, so the empty clip
                             // name gets a word of its own.
                             return std::string(*info.param.clip ? info.param.clip : "empty");
                         });

TEST(AudioClips, GateTicksRiseInPitchStepByStep) {
    int previousCrossings = 0;
    for (int step = 0; step < 8; ++step) {
        const Samples tick =
            AudioClips::Synthesise(AudioClips::SoundOf("gate_tick_" + std::to_string(step)));
        // Zero crossings over the tick's loud start count its pitch.
        int crossings = 0;
        // A crossing is a change between negative and non-negative, with zero counted as
        // non-negative: 5, 0, -3, -1, 2 has two.
        for (size_t i = 1; i < tick.size() / 2; ++i)
            crossings += (tick[i - 1] < 0) != (tick[i] < 0);
        EXPECT_GT(crossings, previousCrossings) << "step " << step;
        previousCrossings = crossings;
    }
}

// The level plan: any two effects at their peaks with the music under them stay below the
// limiter's ceiling, so it acts only when three or more loud moments meet; and the music sits
// clearly under every event's sound.
TEST(AudioClips, TwoEffectsAndTheMusicStayUnderTheCeiling) {
    const auto& all = AudioClips::All();
    const AudioClips::Sound musicSound = AudioClips::SoundOf("music");
    const Samples music = AudioClips::Synthesise(musicSound);
    // A window as long as the clip makes this the average level of the whole music loop, not of
    // its loudest passage.
    const double musicRms = LoudestRms(music, music.size());
    std::vector<double> effectPeaks;
    for (AudioClips::Sound sound = 0; sound < all.size(); ++sound) {
        if (sound == musicSound) continue;
        const Samples effect = AudioClips::Synthesise(sound);
        effectPeaks.push_back(Peak(effect));
        // Loops still count towards the peaks collected above, but they are not events, so they
        // need not stand out over the music.
        if (all[sound].loops) continue;
        const double heard = LoudestRms(effect, AudioClips::kSampleRate / 10);
        // 6 dB is a ratio of about 2, so the loudest tenth of a second of each effect must have
        // twice the music's RMS.
        EXPECT_GT(20 * std::log10(heard / musicRms), 6) << all[sound].name << " over the music";
    }
    // Sorting through reverse iterators leaves the largest peaks first, so elements 0 and 1 are
    // the two loudest effects.
    std::sort(effectPeaks.rbegin(), effectPeaks.rend());
    // Adding the peaks assumes that they fall on the same sample, the worst case, so the bound
    // holds however the sounds are timed.
    EXPECT_LE(Peak(music) + effectPeaks[0] + effectPeaks[1], PeakLimiter::kCeiling * 32767);
}

TEST(AudioClips, MakingThemAllAtOnceGivesTheSameSounds) {
    const std::vector<Samples> all = AudioClips::SynthesiseAll();
    ASSERT_EQ(all.size(), AudioClips::All().size());
    for (AudioClips::Sound sound = 0; sound < all.size(); ++sound)
        EXPECT_EQ(all[sound], AudioClips::Synthesise(sound)) << AudioClips::All()[sound].name;
}

}  // namespace
