/*
 * Averages the frame rate over a window of real time and writes it to a UI text whenever the
 * window runs out.
 */
#include "tools/FPS.h"

#include <cmath>
#include <cstdio>

#include "platform/content/FieldTraits.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

void FPS::Reflect(FieldTableBuilder<FPS>& fields) {
    fields.Field("fpsText", &FPS::fpsText)
        .Field("isShowFPS", &FPS::isShowFPS)
        .Field("updateTimeT", &FPS::updateTimeT)
        .State("framesCount", &FPS::framesCount)
        .State("accumTime", &FPS::accumTime)
        .State("leftTime", &FPS::leftTime);
}

void FPS::Update() {
    if (fpsText && isShowFPS) ShowFps();
}

void FPS::ShowFps() {
    const float dt = Time::unscaledDeltaTime();
    leftTime -= dt;
    accumTime += dt;
    ++framesCount;
    // leftTime starts at 0, so the first counted frame passes straight through.
    if (leftTime > 0) return;
    // No decimals, halves away from zero; a zero-length window (frames of no duration) reads inf.
    const double rate = static_cast<double>(framesCount) / static_cast<double>(accumTime);
    char value[32];
    std::snprintf(value, sizeof value, "%.0f", std::isfinite(rate) ? std::round(rate) : rate);
    fpsText->text = std::string("FPS: ") + value;
    framesCount = 0;
    accumTime = 0;
    leftTime = updateTimeT;
}
