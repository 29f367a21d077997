/*
 * Registers radius and height after ReflectCollider's fields; no direction, since the capsule
 * stays upright.
 */
#include "platform/CharacterController.h"

#include "platform/PropertyFieldTraits.h"

void CharacterController::Reflect(FieldTableBuilder<CharacterController>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &CharacterController::radiusField)
        .Field("height", &CharacterController::heightField);
}
