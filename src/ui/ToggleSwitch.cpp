/*
 * Shows an on or off state by the colour of a track and the side on which its knob rests. The
 * constructor finds the knob and throws without one; Show then recolours the track at once and
 * either places the knob directly or slides it there on unscaled time.
 */
#include "ui/ToggleSwitch.h"

#include <glm/glm.hpp>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr glm::vec3 kOnColor{0.3f, 0.78f, 0.42f};
constexpr glm::vec3 kOffColor{0.72f, 0.71f, 0.76f};
}  // namespace

ToggleSwitch::ToggleSwitch(Image& trackImage) : track(&trackImage) {
    if (Transform* child = trackImage.transform()->Find("Knob"))
        knob = child->gameObject()->GetComponent<RectTransform>();
    if (!knob)
        throw std::logic_error("the switch " + trackImage.gameObject()->ScenePath() +
                               " has no child named Knob with a RectTransform");
}

// The distance from the track's middle to either resting place: a 100 x 40 track gives 30, so the
// knob rests at x 30 or -30. A track no wider than it is high gives 0.
float ToggleSwitch::KnobTravel() const {
    const RectTransform* trackRect = track->rectTransform();
    if (!trackRect) return 0;
    const RectTransform::Rect bounds = trackRect->rect();
    // The knob's centre sits where the centre of the track's round end is.
    return glm::max(0.0f, (bounds.width - bounds.height) * 0.5f);
}

void ToggleSwitch::Show(bool on, bool slide) {
    if (!track || !knob) return;
    // The alpha is kept, because SettingsPopup drives it while the panel fades.
    track->color = glm::vec4(on ? kOnColor : kOffColor, track->color.a);
    const float x = on ? KnobTravel() : -KnobTravel();
    RectTransform* moved = knob.get();
    // Ends a slide still under way, which would otherwise pull the knob to the earlier side. The
    // new slide starts from wherever the knob has got to.
    Tweens::Kill(moved);
    if (!slide) {
        moved->SetAnchoredPosition({x, moved->anchoredPosition().y});
        return;
    }
    Tweens::To([moved] { return moved->anchoredPosition().x; },
               [moved](float at) {
                   moved->SetAnchoredPosition({at, moved->anchoredPosition().y});
               },
               x, kSlideSeconds, moved->gameObject(), moved)
        .SetEase(Ease::OutCubic)
        .SetUpdate(true);
}
