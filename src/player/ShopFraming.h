#pragma once
// Fits the main camera to the shop on every screen shape. After the camera blender has placed the
// camera as its virtual camera frames the shop, this keeps the camera's direction and widens its
// orthographic view, and slides it across its own plane, just enough that every enabled
// FramedArea lies inside the screen: clear of the interface bar at the top, with a margin. On
// the phone shape the shop was laid out for, the virtual camera's own framing stands.
//
// A focus (a pan to something new) eases the view over to one that frames the new point
// together with everything a player taps, holds it and eases back. Whatever stays in view in
// both views stays in view all the way: a point inside both is inside every blend of them, as
// an orthographic view's edges move linearly with its centre and size.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Camera;
class RectTransform;
template <class C>
class FieldTableBuilder;

class ShopFraming final : public Behaviour {
public:
    // The interface bar along the top of the screen; the shop is never framed under it.
    Ref<RectTransform> topBar;
    float screenMargin = 0.03f;     // kept free at the screen's edges, a share of its shorter side
    float worldMargin = 0.25f;      // units added around each framed box
    float focusPointRadius = 1.5f;  // units around a point shown by a focus
    float focusClosest = 0.7f;      // a focus view's half height, at least this share of the shop's

    // A view in the camera's own plane: where its centre lies along the camera's right and up
    // directions, and its orthographic half height.
    struct View {
        glm::vec2 center{0.0f};
        float size = 0;
    };
    // Where the framed things must lie on the screen, in normalised device coordinates.
    struct Viewport {
        float aspect = 1;  // width over height
        float left = -1, right = 1, bottom = -1, top = 1;
    };
    // Projected bounds along the camera's right and up directions.
    struct Extent {
        glm::vec2 min{1e30f};
        glm::vec2 max{-1e30f};
        bool empty() const { return min.x > max.x; }
        void Add(const glm::vec2& point) {
            min = glm::min(min, point);
            max = glm::max(max, point);
        }
    };

    static void Reflect(FieldTableBuilder<ShopFraming>& fields);

    void LateUpdate() override;

    // Shows `point` with the shop: eases over for `legSeconds`, holds for `holdSeconds`, eases
    // back for `legSeconds`, on game time.
    void Focus(const glm::vec3& point, float legSeconds, float holdSeconds);
    // How far over to the focus view the camera is: 0 (the shop) to 1.
    float focusWeight() const;

    // The smallest change of `base` that shows `extent` inside `viewport`: its size grown to what
    // the extent needs, its centre moved only as far as the extent requires.
    static View Fit(const Extent& extent, const Viewport& viewport, const View& base);
    // The view of half height at least `minSize` that shows `extent` centred in `viewport`.
    static View FocusView(const Extent& extent, const Viewport& viewport, float minSize);
    // The part of `camera`'s screen that framed things may use.
    Viewport UsableViewport(const Camera& camera) const;

private:
    Extent Gather(bool pannedOnly) const;

    glm::vec3 focusPoint{0.0f};
    float focusLeg = 0;
    float focusHold = 0;
    float focusElapsed = -1;  // below 0 while no focus runs
    // The camera's placement as this wrote it last, and the shop's view of that frame.
    bool placed = false;
    glm::vec3 placedPosition{0.0f};
    float placedSize = 0;
    glm::vec3 restPosition{0.0f};
    float restSize = 0;
};
