/*
 * Delays the mix by the lookahead and scales it by one gain shared by all channels. Process
 * appends the new input to pending, plans a gain for each frame held, then puts out the oldest
 * frames, leaving exactly the lookahead for the next call.
 */
#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

PeakLimiter::PeakLimiter(int sampleRate, int channels)
    : channels(channels),
      lookahead(static_cast<size_t>(std::lround(kLookaheadSeconds * sampleRate))),
      attackStep(1.0 / static_cast<double>(lookahead)),
      releaseShare(1 - std::exp(-1 / (kReleaseSeconds * sampleRate))),
      pending(lookahead * static_cast<size_t>(channels), 0.0f) {}

void PeakLimiter::Process(float* samples, size_t frames) {
    const size_t width = static_cast<size_t>(channels);
    pending.insert(pending.end(), samples, samples + frames * width);
    const size_t known = pending.size() / width;

    ceilingGain.resize(known);
    for (size_t frame = 0; frame < known; ++frame) {
        float peak = 0;
        for (size_t c = 0; c < width; ++c)
            peak = std::max(peak, std::abs(pending[frame * width + c]));
        // A peak of 1.782 gets a gain of 0.5; silence takes the other branch, so nothing divides
        // by zero.
        ceilingGain[frame] = peak > kCeiling ? double{kCeiling} / peak : 1.0;
    }
    // Backwards, so the gain reaches each peak's level a lookahead before it at the latest; the
    // frames put out now see every peak within a lookahead of them.
    for (size_t frame = known - 1; frame-- > 0;)
        ceilingGain[frame] = std::min(ceilingGain[frame], ceilingGain[frame + 1] + attackStep);

    for (size_t frame = 0; frame < frames; ++frame) {
        // A fall is taken at once, as the backward pass already spread it out; a rise covers only
        // a share of the gap to 1.
        lastGain = std::min(ceilingGain[frame], lastGain + (1 - lastGain) * releaseShare);
        for (size_t c = 0; c < width; ++c)
            samples[frame * width + c] = static_cast<float>(pending[frame * width + c] * lastGain);
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(frames * width));
}
