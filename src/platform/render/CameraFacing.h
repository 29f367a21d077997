#pragma once
// Keeps a transform turned the way the main camera looks, as the labels, bars and signs that face
// the player do. Nearly all of them, and the camera, stay as they were from one frame to the
// next, and a full shop has a few of them on every customer: the turn is set again only when the
// camera, the transform or something above it has changed since it was last set, and is then
// bit for bit what SetForward would give.

#include <cstdint>

class Transform;

class CameraFacing {
public:
    // Gives `target` the main camera's forward; nothing without a main camera.
    void Face(Transform& target);

private:
    // As the transform was left, in a few words beside the owner's own, since every label of a
    // full shop checks them in every frame. What lies above the parent is shared by many (the
    // pool of customers and the managers over it) and checked once for all of them.
    const Transform* faced = nullptr;
    uint64_t facedVersion = 0;
    uint64_t facedTurn = 0;  // the camera's turn it was given, as the turn's serial
    const Transform* parent = nullptr;
    uint64_t parentVersion = 0;
    uint64_t aboveParent = 0;  // the serial of the shared chain above the parent
};
