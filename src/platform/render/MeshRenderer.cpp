/*
 * Gives a renderer private copies of shared materials, made when first asked for. `material()` and
 * `materials()` both go through `OwnSlot`, which swaps a foreign or empty slot for a copy and
 * records it in `ownInstances`; `SetMaterials` drops the records that the new list lacks. Reading
 * the colour copies nothing, while setting it goes through `material()`.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr std::array<EnumEntry, 6> kPrimitives{{
    {"Plane", static_cast<int>(PrimitiveType::Plane)},
    {"Box", static_cast<int>(PrimitiveType::Box)},
    {"Cylinder", static_cast<int>(PrimitiveType::Cylinder)},
    {"Sphere", static_cast<int>(PrimitiveType::Sphere)},
    {"Capsule", static_cast<int>(PrimitiveType::Capsule)},
    {"Cone", static_cast<int>(PrimitiveType::Cone)},
}};
}  // namespace

// The argument's value is unused; its type alone picks the overload.
std::span<const EnumEntry> EnumEntries(PrimitiveType) { return kPrimitives; }

void MeshDescription::Reflect(FieldTableBuilder<MeshDescription>& fields) {
    fields.Field("primitive", &MeshDescription::primitive).Field("size", &MeshDescription::size);
}

void MeshRenderer::Reflect(FieldTableBuilder<MeshRenderer>& fields) {
    fields.Field("mesh", &MeshRenderer::mesh)
        .Field("sharedMaterials", &MeshRenderer::sharedMaterials);
}

bool MeshRenderer::IsOwnInstance(const Material* candidate) const {
    if (!candidate) return false;
    return std::any_of(
        ownInstances.begin(), ownInstances.end(),
        [candidate](const std::shared_ptr<Material>& own) { return own.get() == candidate; });
}

// `index` must be below the size of `sharedMaterials`, since it is not checked here.
std::shared_ptr<Material>& MeshRenderer::OwnSlot(size_t index) {
    std::shared_ptr<Material>& slot = sharedMaterials[index];
    // Once swapped, the slot holds a recorded copy, so later calls return it unchanged; two slots
    // sharing one foreign material end up with separate copies.
    if (!IsOwnInstance(slot.get())) {
        slot = slot ? slot->Instantiate() : Material().Instantiate();
        ownInstances.push_back(slot);
    }
    return slot;
}

Material* MeshRenderer::material() {
    // Slot 0 has to exist before `OwnSlot` indexes it; the null entry then becomes a default
    // material.
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    return OwnSlot(0).get();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (size_t i = 0; i < sharedMaterials.size(); ++i) OwnSlot(i);
    return sharedMaterials;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    sharedMaterials = std::move(list);
    // Copies no longer drawn are let go; the ones still listed stay this renderer's own.
    std::erase_if(ownInstances, [this](const std::shared_ptr<Material>& own) {
        return std::find(sharedMaterials.begin(), sharedMaterials.end(), own) ==
               sharedMaterials.end();
    });
}

glm::vec4 MeshRenderer::color() const {
    if (sharedMaterials.empty() || !sharedMaterials.front()) return glm::vec4(1.0f);
    return sharedMaterials.front()->color();
}

void MeshRenderer::SetColor(const glm::vec4& value) { material()->SetColor(value); }
