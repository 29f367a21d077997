/*
 * Works out how many screen pixels high a text's font size appears. Both overloads first scale the
 * size to world units; a UI text under a screen canvas stops there, and the rest are projected
 * through the main camera.
 */
#include "platform/ui/TextOnScreen.h"

#include <glm/glm.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace {

// The world height of `units` of the object's own local y axis.
float WorldHeight(const Transform& at, float units) {
    // The matrix's y column carries the scale of the object and its parents, and its length is not
    // changed by rotation: at scale 2, 14 units give 28.
    return units * glm::length(glm::vec3(at.localToWorldMatrix()[1]));
}

// Measures along the camera's up axis, so a text that is tilted or turned away still gives its
// full height. Without a main camera the result is 0.
float ThroughMainCamera(const Transform& at, float worldHeight) {
    const Camera* camera = Camera::main();
    if (!camera) return 0;
    const glm::vec3 foot = at.position();
    const glm::vec3 head = foot + camera->transform()->up() * worldHeight;
    return glm::length(glm::vec2(camera->WorldToScreenPoint(head)) -
                       glm::vec2(camera->WorldToScreenPoint(foot)));
}

}  // namespace

float FontPixels(const Text& text) {
    const float height = WorldHeight(*text.transform(), static_cast<float>(text.fontSize));
    const Canvas* canvas = text.canvas();
    const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    // Under a screen canvas, world units are screen pixels.
    if (root && root->renderMode != Canvas::RenderMode::WorldSpace) return height;
    return ThroughMainCamera(*text.transform(), height);
}

float FontPixels(const Text3D& text) {
    return ThroughMainCamera(
        *text.transform(),
        WorldHeight(*text.transform(), text.drawnFontSize() * text.characterSize));
}
