/*
 * Shows an outline by editing the material lists of the covered renderers. The constructor makes
 * one mask and one fill for the component, `Awake` settles which renderers are covered, and
 * `HideOrShowOutLine` adds or removes that same pair in their lists. Because the lists share the
 * pair, one call to `UpdateMaterialProperties` restyles the outline on all of them.
 */
#include "platform/render/Outline.h"

#include <algorithm>
#include <array>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr std::array<EnumEntry, 5> kModes{{
    {"OutlineAll", static_cast<int>(Outline::Mode::OutlineAll)},
    {"OutlineVisible", static_cast<int>(Outline::Mode::OutlineVisible)},
    {"OutlineHidden", static_cast<int>(Outline::Mode::OutlineHidden)},
    {"OutlineAndSilhouette", static_cast<int>(Outline::Mode::OutlineAndSilhouette)},
    {"SilhouetteOnly", static_cast<int>(Outline::Mode::SilhouetteOnly)},
}};

// Matches by pointer, so another outline's material stays. With {A, mask, fill, mask, fill},
// removing one mask and one fill leaves {A, mask, fill}.
void RemoveFirst(std::vector<std::shared_ptr<Material>>& list,
                 const std::shared_ptr<Material>& material) {
    const auto found = std::find(list.begin(), list.end(), material);
    if (found != list.end()) list.erase(found);
}
}  // namespace

std::span<const EnumEntry> EnumEntries(Outline::Mode) { return kModes; }

Outline::Outline()
    : outlineMaskMaterial(Material("OutlineMask", MaterialShader::OutlineMask).Instantiate()),
      outlineFillMaterial(Material("OutlineFill", MaterialShader::OutlineFill).Instantiate()) {
    UpdateMaterialProperties();
}

void Outline::Reflect(FieldTableBuilder<Outline>& fields) {
    fields.Field("OutlineMode", &Outline::OutlineMode)
        .Field("OutlineColor", &Outline::OutlineColor)
        .Field("OutlineWidth", &Outline::OutlineWidth)
        .Field("renderers", &Outline::renderers)
        .State("outlineMaskMaterial", &Outline::outlineMaskMaterial)
        .State("outlineFillMaterial", &Outline::outlineFillMaterial);
}

void Outline::Awake() {
    if (renderers.empty())
        for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>())
            renderers.emplace_back(renderer);
    // The fields may have changed since the constructor copied their defaults into the materials.
    UpdateMaterialProperties();
}

void Outline::HideOrShowOutLine(bool isShow, glm::vec4 color, float width) {
    OutlineColor = color;
    OutlineWidth = width;
    for (const Ref<MeshRenderer>& renderer : renderers) {
        if (!renderer) continue;
        // Edits a copy, because `SetMaterials` takes the whole list and also prunes the renderer's
        // own instances against it.
        std::vector<std::shared_ptr<Material>> list = renderer->sharedMaterials;
        if (isShow) {
            list.push_back(outlineMaskMaterial);
            list.push_back(outlineFillMaterial);
        } else {
            RemoveFirst(list, outlineMaskMaterial);
            RemoveFirst(list, outlineFillMaterial);
        }
        renderer->SetMaterials(std::move(list));
    }
    // After hiding, the stored colour and width reach the materials only at the next refresh.
    if (isShow) UpdateMaterialProperties();
}

void Outline::UpdateMaterialProperties() {
    outlineFillMaterial->SetColor(Material::kOutlineColor, OutlineColor);
    outlineFillMaterial->SetFloat(Material::kOutlineWidth, OutlineWidth);
    outlineFillMaterial->mode = static_cast<int>(OutlineMode);
    outlineMaskMaterial->mode = static_cast<int>(OutlineMode);
}
