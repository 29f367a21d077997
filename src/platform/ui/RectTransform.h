#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle by anchors, pivot and
// size; it sits beside the object's Transform, which stays the one truth of its placement.
//
// Layout, in the parent's local space (whose origin is the parent's pivot):
//   P       = the parent's rect: a parent RectTransform's rect(), the canvas rect when the parent
//             is a root overlay canvas, otherwise an empty rect at the origin (so on a
//             world-space canvas root, size = sizeDelta and anchoredPosition = local x, y);
//   size    = P.size * (anchorMax - anchorMin) + sizeDelta;
//   rect()  = (-pivot * size, size), in the element's own local space (origin at its pivot);
//   anchor reference A = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot);
//   anchoredPosition = Transform.localPosition().xy - A (z is the local z, untouched).
// A root overlay canvas's own rect is its canvas size centred on its object.
//
// Changing anchors, pivot or sizeDelta (from code or content), or the canvas size, keeps the
// anchoredPosition of the element and of everything laid out inside it, as a component engine
// does; a tween or a parent change that moves the Transform moves the anchoredPosition with it.
// Content places a UI element by the RectTransform's "anchoredPosition" and takes z from the
// object's "position" (whose x, y, read before the fields, would otherwise stand as the
// anchoredPosition against the centre anchors).
//
// Screen pixels of an overlay canvas (origin bottom left): the canvas drives its object to the
// screen centre with scale = scaleFactor (see Canvas), so world x, y of anything under it are
// screen pixels: canvas units * scaleFactor from the screen centre. ScreenCorners() and
// ContainsScreenPoint() read them so; on a world-space canvas the world corners are in the 3D
// scene and the renderer projects them.

#include <array>
#include <functional>
#include <glm/glm.hpp>

#include "platform/content/PropertyField.h"
#include "platform/core/Component.h"

template <class C>
class FieldTableBuilder;

class RectTransform final : public Component {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;

        glm::vec2 min() const { return {x, y}; }
        glm::vec2 max() const { return {x + width, y + height}; }
        glm::vec2 size() const { return {width, height}; }
        glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    };

    RectTransform() = default;

    glm::vec2 anchorMin() const { return anchorMinValue; }
    void SetAnchorMin(const glm::vec2& value);
    glm::vec2 anchorMax() const { return anchorMaxValue; }
    void SetAnchorMax(const glm::vec2& value);
    glm::vec2 pivot() const { return pivotValue; }
    void SetPivot(const glm::vec2& value);
    glm::vec2 sizeDelta() const { return sizeDeltaValue; }
    void SetSizeDelta(const glm::vec2& value);
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& value);
    glm::vec3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const glm::vec3& value);

    static void Reflect(FieldTableBuilder<RectTransform>& fields);

    Rect rect() const;
    // Bottom left, top left, top right, bottom right, through the object's world placement.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The same corners in screen pixels; meaningful for an element of an overlay canvas.
    std::array<glm::vec2, 4> ScreenCorners() const;
    // The axis-aligned bounds of ScreenCorners().
    Rect ScreenRect() const;
    // Inside the element's (possibly turned or scaled) rectangle on the screen; the left and
    // bottom edges count as inside, the right and top ones do not, and a rectangle scaled to
    // nothing contains no point.
    bool ContainsScreenPoint(const glm::vec2& screenPoint) const;

    // Runs `change` (a change of layout inputs somewhere at or under `root`) and then puts every
    // RectTransform under `root`, inactive ones included, back at its anchoredPosition.
    static void KeepAnchoredPositions(Transform& root, const std::function<void()>& change);

private:
    Rect ParentRect() const;
    glm::vec2 AnchorReference() const;
    void ChangeLayout(const std::function<void()>& change);

    glm::vec2 anchorMinValue{0.5f};
    glm::vec2 anchorMaxValue{0.5f};
    glm::vec2 pivotValue{0.5f};
    glm::vec2 sizeDeltaValue{100.0f};

    PropertyField<&RectTransform::anchorMin, &RectTransform::SetAnchorMin> anchorMinField{this};
    PropertyField<&RectTransform::anchorMax, &RectTransform::SetAnchorMax> anchorMaxField{this};
    PropertyField<&RectTransform::pivot, &RectTransform::SetPivot> pivotField{this};
    PropertyField<&RectTransform::sizeDelta, &RectTransform::SetSizeDelta> sizeDeltaField{this};
    PropertyField<&RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition>
        anchoredPositionField{this};
};
