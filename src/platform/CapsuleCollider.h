#pragma once
// A capsule-shaped collider: a core segment along one local axis, swept by a sphere.

#include "platform/Collider.h"

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included; below 2 × radius it is a sphere
    int direction = 1;    // local axis of the segment: 0 x, 1 y, 2 z (any other value reads as y)

    CapsuleCollider() : Collider(Form::Capsule) {}

    static void Reflect(FieldTableBuilder<CapsuleCollider>& fields);
};
