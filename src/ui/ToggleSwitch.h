#pragma once
// One on/off switch of the settings panel as the player sees it: a pill-shaped track, green when
// on and grey when off, and a round knob at the track's right end when on and at its left end
// when off, so the state reads without the colours too.

#include "platform/core/Ref.h"

class Image;
class RectTransform;

class ToggleSwitch {
public:
    static constexpr float kSlideSeconds = 0.12f;

    ToggleSwitch() = default;
    // `track` is the track's Image; its child named "Knob" is the knob. Throws std::logic_error
    // when there is no knob.
    explicit ToggleSwitch(Image& track);

    // At once, or with the knob sliding across on unscaled time (the shop may be paused).
    void Show(bool on, bool slide);

private:
    // Where the knob's centre sits at the end it rests at, from the track's centre.
    float KnobTravel() const;

    Ref<Image> track;
    Ref<RectTransform> knob;
};
