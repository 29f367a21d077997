#pragma once
// The shape a scene object offers to ray casts and trigger contacts. BoxCollider, SphereCollider,
// CapsuleCollider and CharacterController derive from it; while it is enabled on an active object
// the current engine's physics world (Physics) knows it.

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/content/PropertyField.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/WorldShape.h"

class Physics;
class Transform;
template <class C>
class FieldTableBuilder;

// The "enabled" flag of a behaviour as content writes it: applied through SetEnabled, so a
// collider switched off in a template never joins the physics world.
class BehaviourEnabledField {
public:
    explicit BehaviourEnabledField(Behaviour& owner) : owner(&owner) {}
    Behaviour& behaviour() const { return *owner; }

private:
    Behaviour* owner;
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;  // its overlaps reach both objects as OnTriggerEnter

    // Local offset of the shape from the object's origin.
    const glm::vec3& center() const { return centerValue; }
    void SetCenter(const glm::vec3& value) {
        centerValue = value;
        ShapeChanged();
    }
    // Grows with every change of a field the shape is built from, so that a cache of the shape
    // can tell with one comparison that it still holds.
    uint64_t shapeVersion() const { return version; }

    ~Collider() override;

    // Join and leave the current engine's physics world.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

    // The shape in world space as the object stands now.
    WorldShape worldShape() const;
    // Unique for the run; trigger contacts are tracked by it.
    uint64_t id() const { return serial; }

protected:
    enum class Form : uint8_t { Box, Sphere, Capsule, CharacterController };
    explicit Collider(Form form);
    // Every setter of a shape's field calls it.
    void ShapeChanged() { ++version; }

    // The fields every collider shares ("enabled", "isTrigger", "center"); each shape's Reflect
    // starts with them.
    template <class C>
    static void ReflectCollider(FieldTableBuilder<C>& fields);

private:
    friend class Physics;

    Form form;
    glm::vec3 centerValue{0.0f};
    uint64_t version = 0;
    BehaviourEnabledField enabledField{*this};
    PropertyField<&Collider::center, &Collider::SetCenter> centerField{this};
    uint64_t serial;
    Physics* world = nullptr;  // the physics world this collider is registered with
    size_t slot = 0;           // its index in that world's lists
};
