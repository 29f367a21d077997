#pragma once
// Keeps a world label (a price, a bubble, a sign) readable as the camera zooms out: scales its
// object up while its smallest text would be drawn under minPixels, never below the scale it is
// given. A scale that something else sets (a tween's throb) is taken as the given one.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class WorldLabelSize final : public Behaviour {
public:
    // The least font height, in pixels of a screen whose shorter side is kReferenceSide; it
    // grows with the screen as the interface's canvases do.
    float minPixels = 16;

    static constexpr float kReferenceSide = 540;

    static void Reflect(FieldTableBuilder<WorldLabelSize>& fields);

    // After the camera has moved for the frame, as far as the hierarchy order allows.
    void LateUpdate() override;

    // The height in screen pixels of the smallest font of the texts at or under this object,
    // shown or not, as drawn now; 0 when it has none.
    float SmallestFontPixels() const;
    // minPixels on this screen.
    float MinimumPixels() const;

private:
    // What the drawn size depends on, besides the label's own scale: measuring walks the label's
    // texts and projects each, too much for every label of every customer in every frame, so it
    // is done again only when one of these changes. Through an orthographic camera a label's
    // place on the screen does not change its size.
    struct Sight {
        bool orthographic = false;
        float orthographicSize = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        float worldScale = 0;  // of the label, with its parents'
        bool operator==(const Sight&) const = default;
    };
    Sight Seen() const;

    float factor = 1;          // applied over the given scale
    glm::vec3 applied{-1.0f};  // the scale set last; another value was set by someone else
    Sight measuredFor;
};
