/*
 * Places an orthographic camera each LateUpdate so that the enabled FramedArea boxes fit the part
 * of the screen left free by the margins and the top bar. Box corners become coordinates along the
 * camera's right and up, Fit picks the shop's view from them, and the shift of centre is turned
 * back into a world move. Focus only starts a clock; while it runs, focusWeight blends the shop's
 * view with FocusView. The unblended view is remembered apart from the drawn one, so the blend
 * does not feed into the next frame.
 */
#include "player/ShopFraming.h"

#include <algorithm>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "player/FramedArea.h"

namespace {

// The slope is zero at both ends, so a leg starts and stops gently.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

glm::vec2 OnPlane(const glm::vec3& world, const Transform& camera) {
    return {glm::dot(world, camera.right()), glm::dot(world, camera.up())};
}

// The half height at which the extent just fits the usable part of the screen.
float NeededSize(const ShopFraming::Extent& extent, const ShopFraming::Viewport& viewport) {
    // With an aspect of 0.5 and a viewport from -1 to 1 both ways, an extent 6 wide and 8 high
    // needs max(6 / 1, 8 / 2) = 6: here the width decides.
    const glm::vec2 span = extent.max - extent.min;
    return std::max(span.x / (viewport.aspect * (viewport.right - viewport.left)),
                    span.y / (viewport.top - viewport.bottom));
}

// The centres between which a view of half height `size` shows the extent in the usable part:
// at `lowest` its far edges touch the usable part's far edges, at `highest` its near ones.
struct CentreRange {
    glm::vec2 lowest;
    glm::vec2 highest;
};

CentreRange CentresShowing(const ShopFraming::Extent& extent, const ShopFraming::Viewport& viewport,
                           float size) {
    const glm::vec2 reach{size * viewport.aspect, size};
    // With size 5, top 0.8 and bottom -1, an extent from y = -3 to 3 gives 3 - 4 = -1 and -3 + 5 =
    // 2, so the centre's y may lie from -1 to 2.
    return {{extent.max.x - reach.x * viewport.right, extent.max.y - reach.y * viewport.top},
            {extent.min.x - reach.x * viewport.left, extent.min.y - reach.y * viewport.bottom}};
}

// A move of `shift` along the camera's own right and up directions.
glm::vec3 Across(const Transform& camera, const glm::vec2& shift) {
    return camera.right() * shift.x + camera.up() * shift.y;
}

}  // namespace

void ShopFraming::Reflect(FieldTableBuilder<ShopFraming>& fields) {
    fields.Field("topBar", &ShopFraming::topBar)
        .Field("screenMargin", &ShopFraming::screenMargin)
        .Field("worldMargin", &ShopFraming::worldMargin)
        .Field("focusPointRadius", &ShopFraming::focusPointRadius)
        .Field("focusClosest", &ShopFraming::focusClosest)
        .StateFn("focusWeight", [](const ShopFraming& f) { return f.focusWeight(); });
}

// A call during a pan restarts the clock, and the weight with it, from zero. Negative durations
// count as zero.
void ShopFraming::Focus(const glm::vec3& point, float legSeconds, float holdSeconds) {
    focusPoint = point;
    focusLeg = std::max(legSeconds, 0.0f);
    focusHold = std::max(holdSeconds, 0.0f);
    focusElapsed = 0;
}

float ShopFraming::focusWeight() const {
    if (focusElapsed < 0) return 0;
    if (focusElapsed < focusLeg) return SmoothStep(focusElapsed / focusLeg);
    // With a leg of 0.6 and a hold of 0.5, at 1.4 s this is 0.3, half the way back, and the weight
    // is 0.5. During the hold it is negative.
    const float back = focusElapsed - focusLeg - focusHold;
    if (back < 0) return 1;
    return focusLeg > 0 ? 1 - SmoothStep(back / focusLeg) : 0;
}

ShopFraming::View ShopFraming::Fit(const Extent& extent, const Viewport& viewport,
                                   const View& base) {
    if (extent.empty()) return base;
    // The base size is a lower limit: this view zooms out to fit the extent but never in.
    View view{base.center, std::max(base.size, NeededSize(extent, viewport))};
    const CentreRange range = CentresShowing(extent, viewport, view.size);
    // The centre moves no farther than it must. When the extent just fits, the range shrinks to a
    // point and rounding could put highest below lowest; the max keeps the clamp's bounds in
    // order.
    view.center = glm::clamp(base.center, range.lowest, glm::max(range.lowest, range.highest));
    return view;
}

ShopFraming::View ShopFraming::FocusView(const Extent& extent, const Viewport& viewport,
                                         float minSize) {
    if (extent.empty()) return View{{0, 0}, minSize};
    View view{{0, 0}, std::max(minSize, NeededSize(extent, viewport))};
    const CentreRange range = CentresShowing(extent, viewport, view.size);
    // The midpoint puts the extent in the middle of the usable part, which is not the middle of
    // the screen when the top bar takes space.
    view.center = (range.lowest + range.highest) * 0.5f;
    return view;
}

ShopFraming::Viewport ShopFraming::UsableViewport(const Camera& camera) const {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    Viewport viewport;
    viewport.aspect = camera.aspect();
    // Without a screen size the divisions below would be by zero, so the edges keep their
    // defaults.
    if (width <= 0 || height <= 0) return viewport;
    const float margin = screenMargin * std::min(width, height);
    float barBottom = height;
    if (topBar && topBar->gameObject()->activeInHierarchy()) {
        // The bar's lower edge counts no lower than half the screen height, so a tall bar cannot
        // squeeze out the usable part.
        barBottom = std::clamp(topBar->ScreenRect().y, height * 0.5f, height);
    }
    viewport.left = -1 + 2 * margin / width;
    viewport.right = 1 - 2 * margin / width;
    viewport.bottom = -1 + 2 * margin / height;
    // Turns pixels into the range -1 to 1: a height of 1000, a bar edge at 900 and a margin of 20
    // give 2 * 880 / 1000 - 1 = 0.76.
    viewport.top = 2 * (barBottom - margin) / height - 1;
    return viewport;
}

ShopFraming::Extent ShopFraming::Gather(bool pannedOnly) const {
    const Transform& camera = *transform();
    Extent extent;
    for (const FramedArea* area : FramedArea::AllEnabled()) {
        if (pannedOnly && !area->inPans) continue;
        for (const glm::vec3& corner : area->WorldCorners()) extent.Add(OnPlane(corner, camera));
    }
    // An empty extent gets no margin, so that Fit and FocusView still see it as empty and fall
    // back.
    if (!extent.empty()) {
        extent.min -= worldMargin;
        extent.max += worldMargin;
    }
    return extent;
}

void ShopFraming::LateUpdate() {
    Camera* camera = GetComponent<Camera>();
    if (!camera || !camera->orthographic) return;
    Transform& t = *transform();
    // While nothing else placed the camera since the last frame (the blender rests during a pan),
    // start again from the shop's view, not from the blend of it with the focus that was drawn.
    glm::vec3 position = t.position();
    float size = camera->orthographicSize;
    // A move or zoom by other code beyond this tolerance becomes the new base instead.
    if (placed && glm::all(glm::lessThan(glm::abs(position - placedPosition), glm::vec3(1e-4f))) &&
        std::abs(size - placedSize) < 1e-4f) {
        position = restPosition;
        size = restSize;
    }
    const View base{OnPlane(position, t), size};
    const Viewport viewport = UsableViewport(*camera);
    View view = Fit(Gather(false), viewport, base);
    // Saved before the focus is mixed in, so the way back ends on the shop's view. The move stays
    // in the camera's plane and leaves its depth unchanged.
    restPosition = position + Across(t, view.center - base.center);
    restSize = view.size;

    if (focusElapsed >= 0) {
        focusElapsed += Time::deltaTime();
        // The pan ends after leg, hold and leg; -1 marks that no focus is running.
        if (focusElapsed >= 2 * focusLeg + focusHold) focusElapsed = -1;
    }
    if (const float weight = focusWeight(); weight > 0) {
        Extent shown = Gather(true);
        const glm::vec2 point = OnPlane(focusPoint, t);
        // These two corners add a square around the point, twice the radius wide, so the point is
        // framed even where no area covers it.
        shown.Add(point - focusPointRadius);
        shown.Add(point + focusPointRadius);
        // The shop's size times focusClosest limits how near the focus may come: a size of 5 and a
        // factor of 0.8 stop it at 4.
        const View focus = FocusView(shown, viewport, view.size * focusClosest);
        view.center = glm::mix(view.center, focus.center, weight);
        view.size = glm::mix(view.size, focus.size, weight);
    }

    // The shift is counted from base, which was built from this same position, whether that was
    // the rest position or the camera's own.
    placedPosition = position + Across(t, view.center - base.center);
    placedSize = view.size;
    placed = true;
    t.SetPosition(placedPosition);
    camera->orthographicSize = placedSize;
}
