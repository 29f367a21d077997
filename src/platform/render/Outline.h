#pragma once
// The outline drawn around a model when it is selected or flashed: two extra passes, a mask and
// a fill material, appended to the material list of each renderer it covers. The game shows and
// hides it with HideOrShowOutLine; enabling the component alone draws nothing.

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

class MeshRenderer;

class Outline : public Behaviour {
public:
    // Which parts of the outline and silhouette are drawn, seen through other geometry or not.
    enum class Mode {
        OutlineAll,
        OutlineVisible,
        OutlineHidden,
        OutlineAndSilhouette,
        SilhouetteOnly
    };
    friend std::span<const EnumEntry> EnumEntries(Mode);

    Mode OutlineMode = Mode::OutlineAll;
    glm::vec4 OutlineColor{1.0f};
    float OutlineWidth = 2;  // in screen pixels
    // The renderers it covers; left empty in content, every MeshRenderer on this object and its
    // active descendants at the creation step.
    std::vector<Ref<MeshRenderer>> renderers;
    // This component's own instances, never shared with another outline. The fill carries
    // "_OutlineColor", "_OutlineWidth" and the mode; the mask carries the mode.
    std::shared_ptr<Material> outlineMaskMaterial;
    std::shared_ptr<Material> outlineFillMaterial;

    Outline();
    static void Reflect(FieldTableBuilder<Outline>& fields);

    void Awake() override;

    // Stores `color` and `width`; showing appends the mask then the fill to every covered
    // renderer's list and refreshes the two materials from this component, hiding removes the
    // first occurrence of each. Shown twice, it takes two hides to disappear; hiding what is not
    // shown changes no list.
    void HideOrShowOutLine(bool isShow, glm::vec4 color, float width);

private:
    void UpdateMaterialProperties();
};
