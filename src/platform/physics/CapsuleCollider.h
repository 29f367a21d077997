#pragma once
// A capsule-shaped collider: a core segment along one local axis, swept by a sphere.

#include "platform/physics/Collider.h"

class CapsuleCollider final : public Collider {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float value) {
        radiusValue = value;
        ShapeChanged();
    }
    // End to end, caps included; below 2 × radius it is a sphere.
    float height() const { return heightValue; }
    void SetHeight(float value) {
        heightValue = value;
        ShapeChanged();
    }
    // Local axis of the segment: 0 x, 1 y, 2 z (any other value reads as y).
    int direction() const { return directionValue; }
    void SetDirection(int value) {
        directionValue = value;
        ShapeChanged();
    }

    CapsuleCollider() : Collider(Form::Capsule) {}

    static void Reflect(FieldTableBuilder<CapsuleCollider>& fields);

private:
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    int directionValue = 1;
    PropertyField<&CapsuleCollider::radius, &CapsuleCollider::SetRadius> radiusField{this};
    PropertyField<&CapsuleCollider::height, &CapsuleCollider::SetHeight> heightField{this};
    PropertyField<&CapsuleCollider::direction, &CapsuleCollider::SetDirection> directionField{this};
};
