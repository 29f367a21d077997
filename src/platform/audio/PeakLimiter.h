#pragma once
// The last stage of the mix: it keeps the summed output under kCeiling however many sounds play
// at once, by turning the whole mix down for as long as the sum would go over. It looks a few
// milliseconds ahead (delaying the mix by as much), so the gain is already down when a peak
// arrives instead of snapping down on it, and it comes back up slowly so no one hears it pump.

#include <cstddef>
#include <vector>

class PeakLimiter {
public:
    static constexpr float kCeiling = 0.891f;  // -1 dB of full scale
    static constexpr double kLookaheadSeconds = 0.003;
    static constexpr double kReleaseSeconds = 0.12;  // the time constant of the gain's return

    PeakLimiter(int sampleRate, int channels);

    // Limits `frames` frames of interleaved samples in place (full scale is 1). The output is
    // the input of kLookaheadSeconds before, at the limiter's gain.
    void Process(float* samples, size_t frames);
    // The gain of the last frame put out: 1 while the mix stays under the ceiling.
    double gain() const { return lastGain; }
    size_t channelCount() const { return static_cast<size_t>(channels); }

private:
    int channels;
    size_t lookahead;                 // frames
    double attackStep;                // the most the gain falls from one frame to the next
    double releaseShare;              // the share of the way back to 1 the gain goes each frame
    std::vector<float> pending;       // the input not yet put out, `lookahead` frames, then the new
    std::vector<double> ceilingGain;  // per frame of `pending`: the gain that brings it under
    double lastGain = 1;
};
