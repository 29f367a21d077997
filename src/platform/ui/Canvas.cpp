/*
 * Sizes and places root canvases from the screen, and keeps the list of enabled canvases with
 * their drawing order. Refresh computes the scale through ScaleFor, moves the transform, fits the
 * camera and then stores the scale and size that scaleFactor and size return. When either is asked
 * for before the first Refresh, EnsureSized fills the same stored values without touching the
 * transform.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace {

glm::vec2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> enabled;
    return enabled;
}

void Unlist(Canvas* canvas) {
    std::vector<Canvas*>& enabled = EnabledCanvases();
    // Removing a canvas that is not listed does nothing, so the destructor can call this after
    // OnDisable already has.
    enabled.erase(std::remove(enabled.begin(), enabled.end(), canvas), enabled.end());
}

int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}

// Depth first, parents before children, siblings in order.
bool ComesFirstInHierarchy(const Transform* a, const Transform* b) {
    if (a == b) return false;
    int depthA = Depth(a);
    int depthB = Depth(b);
    for (; depthA > depthB; --depthA) {
        a = a->parent();
        if (a == b) return false;  // b is an ancestor of a
    }
    for (; depthB > depthA; --depthB) {
        b = b->parent();
        if (a == b) return true;  // a is an ancestor of b
    }
    // Both are now equally deep and on different branches, so climbing in step ends at two
    // siblings. In separate trees it ends at the two roots, whose parents are both null.
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return a->GetSiblingIndex() < b->GetSiblingIndex();
}

}  // namespace

std::span<const EnumEntry> EnumEntries(Canvas::RenderMode) {
    static constexpr EnumEntry kEntries[] = {
        {"ScreenSpaceOverlay", 0}, {"WorldSpace", 1}, {"ScreenSpaceCamera", 2}};
    return kEntries;
}

std::span<const EnumEntry> EnumEntries(Canvas::ScreenMatchMode) {
    static constexpr EnumEntry kEntries[] = {{"MatchWidthOrHeight", 0}, {"ShorterSide", 1}};
    return kEntries;
}

void Canvas::Reflect(FieldTableBuilder<Canvas>& fields) {
    fields.Field("renderMode", &Canvas::renderMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .StateFn("scaleFactor", [](const Canvas& c) { return c.scaleFactor(); })
        .StateFn("size", [](const Canvas& c) {
            const glm::vec2 s = c.size();
            return Json::array({s.x, s.y});
        });
}

float Canvas::ScaleFor(glm::vec2 screenSize, glm::vec2 reference, float match,
                       ScreenMatchMode mode) {
    // An empty screen or reference gives 1, which keeps the logarithms and the callers' division
    // by the scale finite.
    if (reference.x <= 0 || reference.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    if (mode == ScreenMatchMode::ShorterSide) {
        return std::min(screenSize.x, screenSize.y) / std::min(reference.x, reference.y);
    }
    const float w = std::log2(screenSize.x / reference.x);
    const float h = std::log2(screenSize.y / reference.y);
    // Blending exponents makes opposite stretches cancel out. With reference 1080x1920, screen
    // 2160x960 and match 0.5, w is 1 and h is -1, so the scale is 2^0 = 1.
    return std::exp2(w + (h - w) * match);
}

Canvas::~Canvas() { Unlist(this); }

void Canvas::Awake() { Refresh(); }
void Canvas::OnEnable() { EnabledCanvases().push_back(this); }
void Canvas::OnDisable() { Unlist(this); }

const std::vector<Canvas*>& Canvas::AllEnabled() { return EnabledCanvases(); }

bool Canvas::DrawsBefore(const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return ComesFirstInHierarchy(a->transform(), b->transform());
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk goes on past the first canvas found, so the topmost one wins.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* above = t->gameObject()->GetComponent<Canvas>()) root = above;
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Camera* Canvas::drawingCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera || !isRootCanvas()) return nullptr;
    Camera* camera = worldCamera.get();
    return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

void Canvas::FitCamera(glm::vec2 screen) const {
    Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (!camera) return;
    camera->orthographic = true;
    camera->orthographicSize = screen.y * 0.5f;
    Transform* t = camera->transform();
    // Refresh has to place the canvas first, because the camera's depth is taken from its z: with
    // the plane at 0 and planeDistance 100, the camera stands at -100.
    t->SetPosition({screen.x * 0.5f, screen.y * 0.5f, transform()->position().z - planeDistance});
    t->SetRotation(glm::quat(1, 0, 0, 0));
}

void Canvas::EnsureSized() const {
    // Once set, the stored values stay as they are, even if the screen changes, until Refresh
    // replaces them.
    if (sized) return;
    sized = true;
    appliedScale = ScaleFor(ScreenSize(), referenceResolution, matchWidthOrHeight, screenMatchMode);
    appliedSize = ScreenSize() / appliedScale;
}

float Canvas::scaleFactor() const {
    if (!isRootOverlay()) return 1;
    EnsureSized();
    return appliedScale;
}

glm::vec2 Canvas::size() const {
    if (isRootOverlay()) {
        EnsureSized();
        return appliedSize;
    }
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? rect->rect().size() : glm::vec2(0.0f);
}

void Canvas::Refresh() {
    if (!isRootOverlay()) return;
    const glm::vec2 screen = ScreenSize();
    const float scale = ScaleFor(screen, referenceResolution, matchWidthOrHeight, screenMatchMode);
    const glm::vec2 newSize = screen / scale;

    Transform* t = transform();
    t->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    t->SetRotation(glm::quat(1, 0, 0, 0));
    const glm::vec3 parentScale = t->parent() ? t->parent()->lossyScale() : glm::vec3(1.0f);
    glm::vec3 fitted;
    // Dividing by the parent's scale makes the world scale come out as `scale`: 1.5 under a parent
    // scaled 2 gives a local 0.75. An axis the parent flattens to zero gets 0 instead of a
    // division by zero.
    for (int i = 0; i < 3; ++i) fitted[i] = parentScale[i] != 0 ? scale / parentScale[i] : 0;
    t->SetLocalScale(fitted);
    FitCamera(screen);

    // The scale can change while the size does not: going from 1080x1920 to 2160x3840 doubles the
    // scale but leaves the canvas units alone, so no element needs repositioning.
    if (sized && newSize == appliedSize) {
        appliedScale = scale;
        return;
    }
    // The new size is stored inside the callback, so a size applied earlier is still in force when
    // KeepAnchoredPositions is entered.
    RectTransform::KeepAnchoredPositions(*t, [&] {
        sized = true;
        appliedScale = scale;
        appliedSize = newSize;
    });
}
