#pragma once
// A UI canvas: the root of a screen interface drawn over the scene, or a panel placed in the 3D
// world (labels and bars above customers).
//
// A root overlay canvas scales with the screen size, matching width or height: with
// w = log2(screen width / reference width), h = log2(screen height / reference height),
// scaleFactor = 2 ^ (w + (h - w) * matchWidthOrHeight), and its size in canvas units is the
// screen size / scaleFactor (the reference resolution stretched to the screen's aspect).
// Matching the shorter side instead, scaleFactor = the screen's shorter side / the reference's
// shorter side: a phone's interface keeps its proportions on a tablet or a landscape window,
// where matching the width would blow it up and matching the height would shrink it on phones. It
// keeps its object at the screen centre, unturned, scaled by scaleFactor, so under it world x, y
// are screen pixels (origin bottom left) and one canvas unit is scaleFactor pixels.
//
// The size follows the screen at Refresh: when the canvas is created and at step 5 of every
// frame (the EventSystem refreshes the active root overlay canvases before it hit-tests).
// A root screen-camera canvas is placed and sized exactly like an overlay (so hit tests and canvas
// coordinates do not tell them apart), and at Refresh it also fits its worldCamera to see that
// plane: orthographic, half height = screen height / 2, centred on the screen, planeDistance in
// front of it, looking along +z. The renderer then draws the canvas through that camera; without
// an enabled worldCamera it is drawn as an overlay.
// A world-space canvas is placed by its own Transform; its rectangle is its RectTransform's, in
// its object's local space, and scaleFactor is 1. A canvas under another canvas belongs to it:
// only a root canvas sizes itself and orders its elements against other canvases.

#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Camera;
template <class C>
class FieldTableBuilder;
struct EnumEntry;

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace, ScreenSpaceCamera };
    friend std::span<const EnumEntry> EnumEntries(RenderMode);
    enum class ScreenMatchMode { MatchWidthOrHeight, ShorterSide };
    friend std::span<const EnumEntry> EnumEntries(ScreenMatchMode);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height
    int sortingOrder = 0;          // root overlay canvases with a higher order are on top
    Ref<Camera> worldCamera;       // ScreenSpaceCamera: the camera that draws it
    float planeDistance = 100;     // ScreenSpaceCamera: from the camera to the canvas plane

    ~Canvas() override;

    static void Reflect(FieldTableBuilder<Canvas>& fields);

    void Awake() override;  // sizes and places the canvas at once
    void OnEnable() override;
    void OnDisable() override;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // A root canvas placed in screen pixels: an overlay or a screen-camera canvas.
    bool isRootOverlay() const {
        return (renderMode == RenderMode::ScreenSpaceOverlay ||
                renderMode == RenderMode::ScreenSpaceCamera) &&
               isRootCanvas();
    }
    // The camera that draws this root screen-camera canvas: its worldCamera while that is
    // enabled on an active object; null otherwise (the canvas is then drawn as an overlay).
    Camera* drawingCamera() const;

    // Of a root overlay canvas, as applied at the last Refresh; 1 otherwise.
    float scaleFactor() const;
    // In canvas units: of a root overlay canvas as applied at the last Refresh, otherwise the
    // size of its RectTransform's rect (zero without one).
    glm::vec2 size() const;

    // A root overlay canvas takes the screen's present size: its object's placement and its
    // size; the elements under it keep their anchoredPositions. A screen-camera canvas also
    // fits its worldCamera. Other canvases: nothing.
    void Refresh();

    static float ScaleFor(glm::vec2 screenSize, glm::vec2 referenceResolution,
                          float matchWidthOrHeight,
                          ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);

    // Every canvas that is active and enabled, of any scene, in no particular order; the hit
    // test looks here instead of walking the whole scene.
    static const std::vector<Canvas*>& AllEnabled();
    // Drawing order of root canvases: by sortingOrder, then by hierarchy order.
    static bool DrawsBefore(const Canvas* a, const Canvas* b);

private:
    void EnsureSized() const;
    void FitCamera(glm::vec2 screen) const;

    mutable bool sized = false;
    mutable float appliedScale = 1;
    mutable glm::vec2 appliedSize{0.0f};
};
