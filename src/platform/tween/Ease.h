#pragma once
// The curves a tween can follow from its start value to its end value.

#include <optional>
#include <string_view>

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default curve of every tween but a sequence
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
};

// The eased fraction at `t`, clamped to [0, 1] first: exactly 0 at t <= 0 and 1 at t >= 1.
float EaseValue(Ease ease, float t);
// A curve by its name as written here ("OutQuad", "InOutSine"); empty for an unknown name.
std::optional<Ease> EaseByName(std::string_view name);
