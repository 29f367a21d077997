/*
 * Picks one of two hair objects at random, gives both the same colour, and later swaps which one
 * shows. Since both are coloured at the start, the swap needs no new tint.
 */
#include "customers/Customer.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

namespace {
// A hair style may be built of several meshes; all of them wear the colour.
void Tint(GameObject* hair, const glm::vec4& color) {
    if (!hair) return;
    for (MeshRenderer* renderer : hair->GetComponentsInChildren<MeshRenderer>(true))
        renderer->SetColor(color);
}

glm::vec4 ColorOf(const GameObject& hair) {
    const MeshRenderer* renderer = hair.GetComponentInChildren<MeshRenderer>(true);
    return renderer ? renderer->color() : glm::vec4(0, 0, 0, 1);
}

void Show(GameObject* hair, bool shown) {
    if (hair) hair->SetActive(shown);
}
}  // namespace

void Customer::Reflect(FieldTableBuilder<Customer>& fields) {
    fields.Field("Hair_01", &Customer::Hair_01)
        .Field("Hair_02", &Customer::Hair_02)
        .Field("colorList", &Customer::colorList);
}

void Customer::Start() {
    if (Random::value() >= 0.5f) {
        Show(Hair_01.get(), false);
    } else {
        Show(Hair_02.get(), false);
    }
    RandomColor();
}

void Customer::RandomColor() {
    if (colorList.empty()) return;
    // Relies on the upper bound being exclusive: with three colours the index is 0, 1 or 2.
    const glm::vec4 color =
        colorList[static_cast<size_t>(Random::Range(0, static_cast<int>(colorList.size())))];
    Tint(Hair_01.get(), color);
    Tint(Hair_02.get(), color);
}

glm::vec4 Customer::ReturnColor() const {
    if (Hair_01 && Hair_01->activeInHierarchy()) return ColorOf(*Hair_01);
    if (Hair_02 && Hair_02->activeInHierarchy()) return ColorOf(*Hair_02);
    return {0, 0, 0, 1};
}

void Customer::ShowCompletedHair() {
    // Read before either Show call, because the first one would change the answer. If Hair_01 is
    // missing or not active in the hierarchy, this is false, so Hair_01 is switched on and Hair_02
    // off.
    const bool firstShows = Hair_01 && Hair_01->activeInHierarchy();
    Show(Hair_01.get(), !firstShows);
    Show(Hair_02.get(), firstShows);
}
