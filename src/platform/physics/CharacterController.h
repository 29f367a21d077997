#pragma once
// The collider of a walking character (customers, the player): an upright capsule that the game
// switches off while the character sits.

#include "platform/physics/Collider.h"

class CharacterController final : public Collider {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float value) {
        radiusValue = value;
        ShapeChanged();
    }
    // End to end along the object's y axis, caps included.
    float height() const { return heightValue; }
    void SetHeight(float value) {
        heightValue = value;
        ShapeChanged();
    }

    CharacterController() : Collider(Form::CharacterController) {}

    static void Reflect(FieldTableBuilder<CharacterController>& fields);

private:
    float radiusValue = 0.5f;
    float heightValue = 2.0f;
    PropertyField<&CharacterController::radius, &CharacterController::SetRadius> radiusField{this};
    PropertyField<&CharacterController::height, &CharacterController::SetHeight> heightField{this};
};
