#pragma once
// The loop's clock. Game time is scaled by the time scale and kept in double; gameplay code
// reads time only from here, never from the operating system.

#include <cstdint>

struct GameClock {
    double time = 0;  // game time since start
    double unscaledTime = 0;
    double fixedTime = 0;  // game time of the last physics step
    float deltaTime = 0;   // scaled, capped duration of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    uint64_t physicsStepCount = 0;
    bool inFixedStep = false;

    // Step 1 of a frame: `realSeconds` is the measured (or fixed) duration of the last frame.
    void BeginFrame(double realSeconds);
};

// Read access for game code, on the running engine's clock.
class Time {
public:
    static double time();
    static double unscaledTime();
    // Inside FixedUpdate this is the physics step, as the game expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};
