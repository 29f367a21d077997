#pragma once
// Draws one procedural mesh of a scene object with a list of materials. The renderer reads the
// mesh description and the list; game code tints its own copies of the materials.

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

enum class PrimitiveType { Plane, Box, Cylinder, Sphere, Capsule, Cone };
std::span<const EnumEntry> EnumEntries(PrimitiveType);

// A primitive centred on its object's origin. `size` is the full extent along local x, y, z: a
// plane lies in x-z (its y is ignored); cylinders, capsules and cones stand along y, with x and
// z their diameters.
struct MeshDescription {
    PrimitiveType primitive = PrimitiveType::Box;
    glm::vec3 size{1.0f};

    static void Reflect(FieldTableBuilder<MeshDescription>& fields);
};

class MeshRenderer : public Behaviour {
public:
    MeshDescription mesh;
    // What is drawn, in order; each material draws the whole mesh (the outline's extra passes
    // rely on that). Holds this renderer's own instances once `material()` or `materials()`
    // has been read.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    static void Reflect(FieldTableBuilder<MeshRenderer>& fields);

    // This renderer's own copy of its first material, made from the shared one on first access
    // and put in its place; an empty list gets a default material.
    Material* material();
    // Every slot turned into this renderer's own copy, as `material()` does for the first.
    const std::vector<std::shared_ptr<Material>>& materials();
    // Replaces the list as it is (no copies are made).
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);

    // "_BaseColor" of the first material, white when there is none; setting it tints this
    // renderer's own copy only.
    glm::vec4 color() const;
    void SetColor(const glm::vec4& value);

    // Whether `candidate` is a copy that this renderer made for itself.
    bool IsOwnInstance(const Material* candidate) const;

private:
    std::shared_ptr<Material>& OwnSlot(size_t index);

    std::vector<std::shared_ptr<Material>> ownInstances;
};
