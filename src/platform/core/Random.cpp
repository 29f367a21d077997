/*
 * Maps raw 64-bit draws onto integer and float ranges. The static Random functions forward to the
 * current engine's source, so their callers share one sequence.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

int RandomSource::Range(int min, int max) {
    // Returns before drawing, so an empty range does not advance the sequence.
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(int64_t{max} - int64_t{min});
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    // With a span of 10 the six highest 64-bit values are redrawn, because they would favour 0 to
    // 5.
    do {
        draw = engine();
    } while (draw >= limit);
    return static_cast<int>(int64_t{min} + static_cast<int64_t>(draw % span));
}

float RandomSource::Range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const uint64_t bits = engine() >> 40;
    const float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

int Random::Range(int min, int max) { return Engine::Current().random.Range(min, max); }
float Random::Range(float min, float max) { return Engine::Current().random.Range(min, max); }
float Random::value() { return Engine::Current().random.Value(); }
