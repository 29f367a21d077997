/*
 * Computes a UI element's rectangle from its parent's, and converts between the Transform's local
 * position and the anchored position. Sizes are worked out on demand by climbing from rect()
 * through ParentRect() to the nearest root overlay or an object without a RectTransform; nothing
 * is cached. Setters for layout values go through ChangeLayout, which notes the anchored positions
 * below the element, applies the change and writes them back. The screen tests build on the world
 * corners.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/content/FieldTraits.h"
#include "platform/content/PropertyFieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace {

RectTransform::Rect CentredRect(glm::vec2 size) {
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

const Canvas* RootOverlayOn(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->isRootOverlay() ? canvas : nullptr;
}

// The signed area of the parallelogram spanned by a and b; zero when they are parallel.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

void CollectRects(Transform& at, std::vector<std::pair<RectTransform*, glm::vec2>>& into) {
    if (RectTransform* rect = at.gameObject()->GetComponent<RectTransform>())
        into.emplace_back(rect, rect->anchoredPosition());
    for (Transform* child : at.Children()) CollectRects(*child, into);
}

}  // namespace

void RectTransform::Reflect(FieldTableBuilder<RectTransform>& fields) {
    fields.Field("anchorMin", &RectTransform::anchorMinField)
        .Field("anchorMax", &RectTransform::anchorMaxField)
        .Field("pivot", &RectTransform::pivotField)
        .Field("anchoredPosition", &RectTransform::anchoredPositionField)
        .Field("sizeDelta", &RectTransform::sizeDeltaField);
}

// Positions must be read before the change, as they are derived from the layout it alters. A child
// at the right edge (anchors 1) of a centred parent 200 wide, with anchored x -10, has local x 100
// - 10 = 90; at width 300 it is moved to 150 - 10 = 140. The change must not destroy any
// RectTransform under the root, since raw pointers to them are held across it.
void RectTransform::KeepAnchoredPositions(Transform& root, const std::function<void()>& change) {
    std::vector<std::pair<RectTransform*, glm::vec2>> kept;
    CollectRects(root, kept);
    change();
    // The order does not matter: an anchor reference depends on rectangles and anchors, not on
    // where the parent stands.
    for (const auto& [rect, position] : kept) rect->SetAnchoredPosition(position);
}

void RectTransform::ChangeLayout(const std::function<void()>& change) {
    // A prototype made for type questions has no object and nothing to keep in place.
    if (!gameObject()) {
        change();
        return;
    }
    // Starts at the element itself: its anchors and pivot shift its own reference, while its size
    // and pivot shift those of its children.
    KeepAnchoredPositions(*transform(), change);
}

void RectTransform::SetAnchorMin(const glm::vec2& value) {
    ChangeLayout([&] { anchorMinValue = value; });
}
void RectTransform::SetAnchorMax(const glm::vec2& value) {
    ChangeLayout([&] { anchorMaxValue = value; });
}
void RectTransform::SetPivot(const glm::vec2& value) {
    ChangeLayout([&] { pivotValue = value; });
}
void RectTransform::SetSizeDelta(const glm::vec2& value) {
    ChangeLayout([&] { sizeDeltaValue = value; });
}

RectTransform::Rect RectTransform::ParentRect() const {
    const Transform* parent = transform()->parent();
    if (!parent) return {};
    const GameObject& above = *parent->gameObject();
    if (const RectTransform* rect = above.GetComponent<RectTransform>()) return rect->rect();
    if (const Canvas* canvas = RootOverlayOn(above)) return CentredRect(canvas->size());
    return {};
}

RectTransform::Rect RectTransform::rect() const {
    if (gameObject())
        if (const Canvas* canvas = RootOverlayOn(*gameObject())) return CentredRect(canvas->size());
    // Recurses upwards through the parent's rect(). With a parent 400 wide, anchors from 0.25 to
    // 0.75 and a sizeDelta of -20, the width is 400 * 0.5 - 20 = 180, and a pivot of 0.5 puts the
    // left edge at -90.
    const glm::vec2 parentSize = gameObject() ? ParentRect().size() : glm::vec2(0.0f);
    const glm::vec2 size = parentSize * (anchorMaxValue - anchorMinValue) + sizeDeltaValue;
    return {-pivotValue.x * size.x, -pivotValue.y * size.y, size.x, size.y};
}

// The point between the two anchors at the pivot's share. In a centred parent 400 wide, anchors 0
// to 1 with pivot 0.25 give -200 + 400 * 0.25 = -100.
glm::vec2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    return parent.min() +
           parent.size() * (anchorMinValue + (anchorMaxValue - anchorMinValue) * pivotValue);
}

glm::vec2 RectTransform::anchoredPosition() const {
    if (!gameObject()) return glm::vec2(0.0f);
    return glm::vec2(transform()->localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& value) {
    if (!gameObject()) return;
    SetAnchoredPosition3D({value, transform()->localPosition().z});
}

glm::vec3 RectTransform::anchoredPosition3D() const {
    const glm::vec2 xy = anchoredPosition();
    return {xy.x, xy.y, gameObject() ? transform()->localPosition().z : 0.0f};
}

// The value is relative to the anchor reference in x and y only; z goes into the local position as
// it is.
void RectTransform::SetAnchoredPosition3D(const glm::vec3& value) {
    if (!gameObject()) return;
    transform()->SetLocalPosition({AnchorReference() + glm::vec2(value), value.z});
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const glm::mat4 toWorld = transform()->localToWorldMatrix();
    const auto at = [&](float x, float y) {
        return glm::vec3(toWorld * glm::vec4(x, y, 0.0f, 1.0f));
    };
    const glm::vec2 lo = r.min();
    const glm::vec2 hi = r.max();
    // ContainsScreenPoint relies on this order: it takes corner 1 as the end of the left edge and
    // corner 3 as the end of the bottom edge.
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    const std::array<glm::vec3, 4> world = GetWorldCorners();
    return {glm::vec2(world[0]), glm::vec2(world[1]), glm::vec2(world[2]), glm::vec2(world[3])};
}

RectTransform::Rect RectTransform::ScreenRect() const {
    const std::array<glm::vec2, 4> corners = ScreenCorners();
    glm::vec2 lo = corners[0];
    glm::vec2 hi = corners[0];
    // All four corners are compared because a turned or mirrored element may have any of them
    // lowest or leftmost.
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screenPoint) const {
    // The rectangle on the screen is a parallelogram: origin at its bottom-left corner, spanned
    // by its bottom edge u and its left edge v; the point is inside when its coordinates along
    // u and v both lie in [0, 1).
    const std::array<glm::vec2, 4> c = ScreenCorners();
    const glm::vec2 u = c[3] - c[0];
    const glm::vec2 v = c[1] - c[0];
    const float area = Cross(u, v);
    // Guards the divisions below against a collapsed rectangle; written as a negation so that a
    // NaN area is refused as well.
    if (!(std::abs(area) > 1e-6f)) return false;
    const glm::vec2 p = screenPoint - c[0];
    // Solves p = a * u + b * v; crossing with v or u cancels the other term. For u = (100, 0), v =
    // (0, 50) and p = (25, 10) the area is 5000, a = 1250 / 5000 = 0.25 and b = 1000 / 5000 = 0.2,
    // so the point is inside. A mirrored element has a negative area, and the signs cancel.
    const float a = Cross(p, v) / area;
    const float b = Cross(u, p) / area;
    return a >= 0 && a < 1 && b >= 0 && b < 1;
}
