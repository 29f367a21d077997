#pragma once
// A box-shaped collider: walls, stations, props and tap targets.

#include <glm/glm.hpp>

#include "platform/nav/NavObstacleSource.h"
#include "platform/physics/Collider.h"

// A solid box on an obstacle layer (stations, walls, fences) also blocks walking; a trigger
// box does not.
class BoxCollider final : public Collider, public NavObstacleSource {
public:
    // Full edge lengths in the object's local space.
    const glm::vec3& size() const { return sizeValue; }
    void SetSize(const glm::vec3& value) {
        sizeValue = value;
        ShapeChanged();
    }

    BoxCollider() : Collider(Form::Box) {}

    static void Reflect(FieldTableBuilder<BoxCollider>& fields);

    bool NavObstacleEnabled() const override { return enabled() && !isTrigger; }
    void AppendNavFootprints(std::vector<NavFootprint>& out) const override;

private:
    glm::vec3 sizeValue{1.0f};
    PropertyField<&BoxCollider::size, &BoxCollider::SetSize> sizeField{this};
};
