/*
 * Advances the engine's clock once per frame and lets game code read it through static calls,
 * which need a current engine.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

void GameClock::BeginFrame(double realSeconds) {
    const double real = std::max(0.0, realSeconds);
    unscaledDeltaTime = static_cast<float>(real);
    unscaledTime += real;
    // Summed in double from the double duration: float steps would drift a frame late.
    const double scaled = std::min(real, double{maximumDeltaTime}) * timeScale;
    deltaTime = static_cast<float>(scaled);
    time += scaled;
    ++frameCount;
}

namespace {
GameClock& Clock() { return Engine::Current().clock; }
}  // namespace

double Time::time() { return Clock().time; }
double Time::unscaledTime() { return Clock().unscaledTime; }
float Time::deltaTime() {
    const GameClock& clock = Clock();
    return clock.inFixedStep ? clock.fixedDeltaTime : clock.deltaTime;
}
float Time::unscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Clock().fixedDeltaTime; }
float Time::timeScale() { return Clock().timeScale; }
// Negative scales become 0. The new scale counts from the next BeginFrame; this frame's deltaTime
// stays.
void Time::SetTimeScale(float scale) { Clock().timeScale = std::max(0.0f, scale); }
uint64_t Time::frameCount() { return Clock().frameCount; }
