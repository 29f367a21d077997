#pragma once
// The collider of a walking character (customers, the player): an upright capsule that the game
// switches off while the character sits.

#include "platform/Collider.h"

class CharacterController final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end along the object's y axis, caps included

    CharacterController() : Collider(Form::CharacterController) {}

    static void Reflect(FieldTableBuilder<CharacterController>& fields);
};
