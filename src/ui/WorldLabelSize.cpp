/*
 * Enlarges a label whose smallest text would be drawn too small. Each LateUpdate first compares
 * the scale and the view with those of the last measurement and stops if nothing changed.
 * Otherwise it recovers the scale the label was given, measures the texts, and applies a factor of
 * at least 1. applied, factor and measuredFor carry the result to the next frame and must change
 * together.
 */
#include "ui/WorldLabelSize.h"

#include <algorithm>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/TextOnScreen.h"

namespace {
// The label's world scale along y, as lossyScale() would give it, in one loop up its parents: the
// check of every label in every frame walks them all.
float WorldScaleY(const Transform& label) {
    float scale = 1;
    for (const Transform* at = &label; at; at = at->parent()) scale *= at->localScale().y;
    return scale;
}
}  // namespace

void WorldLabelSize::Reflect(FieldTableBuilder<WorldLabelSize>& fields) {
    fields.Field("minPixels", &WorldLabelSize::minPixels).Range(0.0f, 200.0f);
}

void WorldLabelSize::LateUpdate() {
    Transform* t = transform();
    const glm::vec3 current = t->localScale();
    // A zero y would also be a divisor below.
    if (current.y == 0) return;  // scaled to nothing, as a pop-in starts
    if (current == applied && measuredFor.orthographic && Seen() == measuredFor) return;
    // A scale still equal to applied contains our own factor, which is divided out so that it does
    // not compound from frame to frame.
    const glm::vec3 given = current == applied ? applied / factor : current;
    const float pixels = SmallestFontPixels();
    if (pixels <= 0) return;
    // Font height grows in step with the y scale. Drawn at 20 pixels with scale 2 and given 1, the
    // text would be 10 pixels; a minimum of 16 then makes the factor 1.6.
    const float pixelsAtGiven = pixels * given.y / current.y;
    factor = std::max(1.0f, MinimumPixels() / pixelsAtGiven);
    applied = given * factor;
    t->SetLocalScale(applied);
    // Taken after SetLocalScale because Sight includes the label's own scale; an earlier reading
    // would differ next frame and force a new measurement.
    measuredFor = Seen();
}

WorldLabelSize::Sight WorldLabelSize::Seen() const {
    const Camera* camera = Camera::main();
    if (!camera) return {};
    return {camera->orthographic, camera->orthographicSize, Screen::width(), Screen::height(),
            WorldScaleY(*transform())};
}

float WorldLabelSize::SmallestFontPixels() const {
    float smallest = 0;
    auto take = [&smallest](float pixels) {
        // Zero stands for "none yet", so heights of zero or less are skipped.
        if (pixels > 0 && (smallest == 0 || pixels < smallest)) smallest = pixels;
    };
    for (const Text* text : gameObject()->GetComponentsInChildren<Text>(true))
        take(FontPixels(*text));
    for (const Text3D* text : gameObject()->GetComponentsInChildren<Text3D>(true))
        take(FontPixels(*text));
    return smallest;
}

float WorldLabelSize::MinimumPixels() const {
    const auto shorter = static_cast<float>(std::min(Screen::width(), Screen::height()));
    // With minPixels 16, a 720 x 1280 screen asks for 16 * 720 / 540, about 21.3 pixels.
    return minPixels * shorter / kReferenceSide;
}
