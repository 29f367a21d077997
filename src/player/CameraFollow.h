#pragma once
// A camera that trails a target at a set distance behind it and a set height above it, turning
// and rising smoothly. Self-contained: nothing in the game refers to it.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

template <class C>
class FieldTableBuilder;

class CameraFollow final : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Transform> lootAt;  // filled with the target when empty; nothing reads it
    float distance = 10;
    float height = 4;
    float heightDamping = 4;      // per second
    float rotationDamping = 100;  // degrees per second

    static void Reflect(FieldTableBuilder<CameraFollow>& fields);

    // After every frame step; it never changes the camera's rotation.
    void LateUpdate() override;

    // Moves `current` toward `target` the short way round by at most `maxDelta` degrees.
    static float MoveTowardsAngle(float current, float target, float maxDelta);
};
