#pragma once
// Ties the 3D shop to the screen interface: world positions as positions on the UI canvas.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

class TransformTools final : public Behaviour {
public:
    // Relative to the canvas centre, in canvas units: where the main camera draws `worldPos`.
    static glm::vec2 WorldPosToCanvas(const glm::vec3& worldPos);
    // Moves a world object onto the canvas at the place it is drawn; a zero scale or rotation
    // takes the defaults (100, 100, 100) and (33, 142, -19). `UIPos` is not used.
    static void ConvertToCanvasElement(Transform* selfTransform, const glm::vec2& UIPos,
                                       const glm::vec3& scale, const glm::vec3& rotation);
    // The direction of (x, y) in degrees, straight up being 0.
    static double CalculaAngle(float x, float y);
};
