#include "platform/CharacterController.h"

#include "platform/FieldTraits.h"

void CharacterController::Reflect(FieldTableBuilder<CharacterController>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height);
}
