/*
 * Turns a tween's linear progress into an eased fraction with Tweeny's curves, and a curve's name
 * into its Ease value. Both functions are plain lookups that keep no state between calls, so a
 * value depends only on the curve and `t`.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {
using Curves = tweeny::easing;

// Keep in step with the Ease enum and the cases of EaseValue: a curve with no entry here still
// works in code but cannot be found by name.
constexpr std::array<std::pair<std::string_view, Ease>, 10> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
}};
}  // namespace

float EaseValue(Ease ease, float t) {
    // Tweeny's curves do not clamp, and the sine ones miss the end points by an ulp or so: a
    // finished tween must land exactly on its end value.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Each curve runs from 0 to 1, so the result is a fraction for the caller to mix with: InQuad
    // at t = 0.5 gives 0.25.
    switch (ease) {
        case Ease::Linear:
            return Curves::linear.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return Curves::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return Curves::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return Curves::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            return Curves::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return Curves::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return Curves::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return Curves::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return Curves::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return Curves::cubicInOut.run(t, 0.0f, 1.0f);
    }
    // Reached for a value outside the enum, which then moves linearly.
    return t;
}

std::optional<Ease> EaseByName(std::string_view name) {
    // The match is exact, case included: "outquad" finds nothing.
    const auto found = std::find_if(kNames.begin(), kNames.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    if (found == kNames.end()) return std::nullopt;
    return found->second;
}
