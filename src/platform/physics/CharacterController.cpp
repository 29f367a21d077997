/*
 * Registers the collider fields first, then radius and height, whose setters report a changed
 * shape.
 */
#include "platform/physics/CharacterController.h"

#include "platform/content/PropertyFieldTraits.h"

void CharacterController::Reflect(FieldTableBuilder<CharacterController>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &CharacterController::radiusField)
        .Field("height", &CharacterController::heightField);
}
