#pragma once
// A sphere-shaped collider.

#include "platform/Collider.h"

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // local units; scaled by the object's largest axis

    SphereCollider() : Collider(Form::Sphere) {}

    static void Reflect(FieldTableBuilder<SphereCollider>& fields);
};
