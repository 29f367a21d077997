#pragma once
// The UI's share of the pointer: which element of the screen interface is under a pointer, and
// taps on buttons. Game code asks it whether a press or touch landed on the interface before it
// treats the press as a tap on the shop.
//
// Hit test: a screen point hits the top-most graphic with raycastTarget that is active in the
// hierarchy, has a RectTransform containing the point (see RectTransform), and lies under an
// active, enabled root overlay or screen-camera canvas (both are placed in screen pixels;
// world-space canvases take no part). Root canvases with a
// higher sortingOrder are on top; within a canvas, and between canvases of equal order, what
// comes later in hierarchy order is on top. A disabled canvas under a root hides its part.
//
// Pointers: the mouse (pointer id kMousePointer, button 0) and every touch (its fingerId). In a
// frame with touches the touches are the pointers and the mouse is left out, since a touch
// device also reports its first finger as the mouse.
//
// Taps: at step 5 of each frame, after the InputService has polled (it is polled here first if
// it has not been yet), the EventSystem brings root overlay canvases to the screen size and then
// handles presses and releases. A press records the first Button at or above the hit graphic;
// the release's frame invokes that Button's onClick when the release point hits the same Button
// and it is interactable. A tap (press and release arriving together) thus fires in the frame
// after the press, before that frame's Update; a touch that is canceled, or a pointer that goes
// away, never fires. While held on its Button and over it, a pointer keeps the Button pressed.
// IsPointerOverGameObject answers from the present snapshot and interface, so Update can ask it
// in the frame of the press.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/core/Ref.h"

class Button;
class Canvas;
class Graphic;
class Transform;

class EventSystem final : public FrameService {
public:
    static constexpr int kMousePointer = -1;

    EventSystem();
    ~EventSystem() override;

    // The running engine's event system; throws std::logic_error when it has none.
    static EventSystem& current();

    void PollInput() override;

    // The mouse pointer (the first finger on a touch device), once it has reported a position.
    bool IsPointerOverGameObject();
    // The touch with this fingerId in this frame (kMousePointer: the mouse); false without one.
    bool IsPointerOverGameObject(int pointerId);
    // The top-most raycast target at a screen point (pixels, origin bottom left), or null.
    Graphic* RaycastGraphic(glm::vec2 screenPoint);
    // The Button that a tap at this point would reach (interactable or not), or null.
    Button* ButtonAt(glm::vec2 screenPoint);

private:
    struct Pointer {
        int id = 0;
        Ref<Button> pressed;  // where it went down; empty when it went down elsewhere
        bool seen = false;    // present in this frame's snapshot
    };

    void CollectRootOverlays();
    void Track(int id, bool down, bool up, bool canceled, glm::vec2 position);
    Pointer& PointerFor(int id);
    static Graphic* TopmostIn(Transform& at, glm::vec2 screenPoint, bool isRoot);

    std::vector<Canvas*> canvases;  // refilled for each question, reused to spare allocations
    std::vector<Pointer> pointers;
    std::vector<Ref<Button>> pressedLook;  // Buttons showing pressed since the last frame
    std::vector<Button*> pressedNow;
};
