#pragma once
// A sphere-shaped collider.

#include "platform/physics/Collider.h"

class SphereCollider final : public Collider {
public:
    // Local units; scaled by the object's largest axis.
    float radius() const { return radiusValue; }
    void SetRadius(float value) {
        radiusValue = value;
        ShapeChanged();
    }

    SphereCollider() : Collider(Form::Sphere) {}

    static void Reflect(FieldTableBuilder<SphereCollider>& fields);

private:
    float radiusValue = 0.5f;
    PropertyField<&SphereCollider::radius, &SphereCollider::SetRadius> radiusField{this};
};
