#pragma once
// The one seedable random source of the game, so a seeded headless run repeats exactly.

#include <cstdint>
#include <random>

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { engine.seed(seed); }
    // Integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // Float in [min, max], both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine;
};

// Game code's access to the running engine's source.
class Random {
public:
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
};
