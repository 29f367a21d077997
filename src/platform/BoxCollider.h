#pragma once
// A box-shaped collider: walls, stations, props and tap targets.

#include <glm/glm.hpp>

#include "platform/Collider.h"

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};  // full edge lengths in the object's local space

    BoxCollider() : Collider(Form::Box) {}

    static void Reflect(FieldTableBuilder<BoxCollider>& fields);
};
