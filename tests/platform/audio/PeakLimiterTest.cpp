/*
 * Feeds synthetic mixes through PeakLimiter and checks both the samples and the gain it reports. A
 * quiet signal must come out delayed but otherwise identical, and a loud one must stay under the
 * ceiling with the same result for every buffer size tried. The limiter works in place and carries
 * its state from one Process call to the next, so each run needs a new limiter and must pass its
 * chunks in order.
 */
#include "platform/audio/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr size_t kLookahead = 132;  // PeakLimiter::kLookaheadSeconds at kRate

// Stereo: half a second of ten sounds at once, far over full scale in sum, then a second of
// one quiet tone.
std::vector<float> LoudThenQuiet() {
    std::vector<float> mix;
    for (int frame = 0; frame < kRate * 3 / 2; ++frame) {
        const double t = static_cast<double>(frame) / kRate;
        double left = 0, right = 0;
        if (t < 0.5) {
            for (int voice = 1; voice <= 10; ++voice) {
                left += 0.3 * std::sin(2 * std::numbers::pi * 110 * voice * t);
                // At t = 0 all ten cosines are at their top, so the right channel opens at 10 *
                // 0.3 = 3.0, three times full scale, and the limiter has to act from the first
                // frame.
                right += 0.3 * std::cos(2 * std::numbers::pi * 97 * voice * t);
            }
        } else {
            left = right = 0.2 * std::sin(2 * std::numbers::pi * 440 * t);
        }
        mix.push_back(static_cast<float>(left));
        mix.push_back(static_cast<float>(right));
    }
    return mix;
}

std::vector<float> Limited(std::vector<float> mix, size_t chunkFrames) {
    PeakLimiter limiter(kRate, 2);
    // The mix is 66150 frames long, so chunks of 4096 make 16 full calls and a last one of 614;
    // the min keeps that call inside the buffer.
    for (size_t frame = 0; frame < mix.size() / 2; frame += chunkFrames)
        limiter.Process(mix.data() + frame * 2, std::min(chunkFrames, mix.size() / 2 - frame));
    return mix;
}

TEST(PeakLimiter, AQuietMixComesOutUnchangedALookaheadLater) {
    std::vector<float> quiet;
    for (int i = 0; i < 4096; ++i) quiet.push_back(static_cast<float>(0.8 * std::sin(i * 0.05)));
    PeakLimiter limiter(kRate, 1);
    std::vector<float> out = quiet;
    limiter.Process(out.data(), out.size());
    // Exact equality is intended: a gain of exactly 1 lets the samples below be compared bit for
    // bit.
    EXPECT_EQ(limiter.gain(), 1.0);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], i < kLookahead ? 0.0f : quiet[i - kLookahead]) << "sample " << i;
}

class PeakLimiterChunks : public ::testing::TestWithParam<size_t> {};

TEST_P(PeakLimiterChunks, HoldsALoudMixUnderTheCeilingWhateverTheBufferSize) {
    const std::vector<float> out = Limited(LoudThenQuiet(), GetParam());
    float loudest = 0;
    for (float sample : out) loudest = std::max(loudest, std::abs(sample));
    EXPECT_LE(loudest, PeakLimiter::kCeiling);
    EXPECT_GT(loudest, 0.95f * PeakLimiter::kCeiling) << "turned down only as far as needed";
    EXPECT_EQ(out, Limited(LoudThenQuiet(), 4096)) << "the buffer size changes nothing";
}

// The sizes go from a single frame, through one that does not divide the lookahead and the
// lookahead itself, to buffers far longer than it.
INSTANTIATE_TEST_SUITE_P(Audio, PeakLimiterChunks, ::testing::Values(1, 7, 132, 1024, 5000));

TEST(PeakLimiter, TheGainFallsSmoothlyAndComesBack) {
    std::vector<float> mix = LoudThenQuiet();
    PeakLimiter limiter(kRate, 2);
    double previous = limiter.gain(), lowest = 1, steepest = 0;
    for (size_t frame = 0; frame < mix.size() / 2; ++frame) {
        // One frame per call lets the gain be read after every frame.
        limiter.Process(mix.data() + frame * 2, 1);
        steepest = std::max(steepest, previous - limiter.gain());
        lowest = std::min(lowest, limiter.gain());
        previous = limiter.gain();
        if (frame == static_cast<size_t>(kRate) * 7 / 10) {
            EXPECT_LT(limiter.gain(), 0.99) << "still coming back 0.2 s after the loud stretch";
        }
    }
    // Bringing the opening peak of 3.0 down to full scale already takes a gain of about 1/3.
    EXPECT_LT(lowest, 0.4) << "the ten sounds were turned down";
    // The gain may fall by at most 1/132, about 0.0076, a frame, so even a drop from 1 to 0 would
    // spread over the whole lookahead. The tiny extra term allows for rounding.
    EXPECT_LE(steepest, 1.0 / kLookahead + 1e-9) << "no step in the gain: it ramps down";
    EXPECT_GT(limiter.gain(), 0.999) << "back to full a second after the loud stretch";
}

}  // namespace
