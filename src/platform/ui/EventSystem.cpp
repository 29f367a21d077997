/*
 * Answers which graphic or Button lies under a screen point, and turns the frame's pointer states
 * into onClick calls and pressed looks. RaycastGraphic refills the shared canvas list and searches
 * it from the last drawn canvas back; ButtonAt climbs from that hit to a Button, and Track
 * compares the Button found at the press with the one found later. PollInput runs the frame in a
 * fixed order: poll input, refresh the canvases so that rectangles match the screen, track each
 * pointer, drop the finished ones, then update the looks.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::current() {
    EventSystem* found = Engine::Current().Service<EventSystem>();
    if (!found) throw std::logic_error("no EventSystem service is running");
    return *found;
}

// Leaves the canvases in draw order, last on top, limited to the engine's current scene. The list
// is shared, so each hit test empties and refills it.
void EventSystem::CollectRootOverlays() {
    canvases.clear();
    const Scene& scene = Engine::Current().scene;
    for (Canvas* canvas : Canvas::AllEnabled())
        if (&canvas->gameObject()->scene() == &scene && canvas->isRootOverlay())
            canvases.push_back(canvas);
    std::sort(canvases.begin(), canvases.end(), &Canvas::DrawsBefore);
}

// Depth-first search from the top down: later children first, then the object's own graphics,
// since children are drawn over their parent. An inactive object or a disabled nested canvas cuts
// off its whole subtree. The root skips the canvas test because its canvas came from the enabled
// ones.
Graphic* EventSystem::TopmostIn(Transform& at, glm::vec2 screenPoint, bool isRoot) {
    const GameObject& object = *at.gameObject();
    if (!object.activeInHierarchy()) return nullptr;
    if (!isRoot)
        if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled())
            return nullptr;
    // Reverse hierarchy order: what is drawn last is on top.
    const std::vector<Transform*>& children = at.Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (Graphic* hit = TopmostIn(**child, screenPoint, false)) return hit;
    const auto& components = object.Components();
    for (auto component = components.rbegin(); component != components.rend(); ++component) {
        auto* graphic = dynamic_cast<Graphic*>(component->get());
        // A graphic that is no raycast target lets the point through, and the search goes on to
        // what lies below it.
        if (!graphic || !graphic->raycastTarget) continue;
        const RectTransform* rect = graphic->rectTransform();
        if (rect && rect->ContainsScreenPoint(screenPoint)) return graphic;
    }
    return nullptr;
}

Graphic* EventSystem::RaycastGraphic(glm::vec2 screenPoint) {
    CollectRootOverlays();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas)
        if (Graphic* hit = TopmostIn(*(*canvas)->transform(), screenPoint, true)) return hit;
    return nullptr;
}

// Only the topmost graphic counts: a label inside a Button finds that Button by climbing, while a
// plain panel in front of a Button blocks it and gives null. With nested Buttons the nearest one
// wins.
Button* EventSystem::ButtonAt(glm::vec2 screenPoint) {
    Graphic* hit = RaycastGraphic(screenPoint);
    if (!hit) return nullptr;
    for (Transform* t = hit->transform(); t; t = t->parent()) {
        GameObject& object = *t->gameObject();
        if (Button* button = object.GetComponent<Button>()) return button;
        // Tested after the Button lookup, so a Button on the root canvas object itself still
        // counts, but nothing above that object does.
        if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
            break;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverGameObject(kMousePointer); }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    const InputSnapshot& input = Input::snapshot();
    // The mouse is answered from the snapshot even in a frame with touches, although PollInput
    // does not track it then.
    if (pointerId == kMousePointer)
        return input.mousePresent && RaycastGraphic(input.mousePosition);
    for (const Touch& touch : input.touches)
        if (touch.fingerId == pointerId) return RaycastGraphic(touch.position) != nullptr;
    return false;
}

void EventSystem::PollInput() {
    if (InputService* input = Engine::Current().Service<InputService>()) input->PollInput();
    CollectRootOverlays();
    for (Canvas* canvas : canvases) canvas->Refresh();

    const InputSnapshot& input = Input::snapshot();
    // Every pointer starts the frame unseen, and only one that is still held is marked again in
    // Track. The erase below thus removes released, canceled and vanished pointers alike.
    for (Pointer& pointer : pointers) pointer.seen = false;
    pressedNow.clear();
    if (input.touches.empty()) {
        if (input.mousePresent)
            Track(kMousePointer, input.mouseDown[0], input.mouseUp[0], false, input.mousePosition);
    } else {
        for (const Touch& touch : input.touches)
            Track(touch.fingerId, touch.phase == TouchPhase::Began,
                  touch.phase == TouchPhase::Ended, touch.phase == TouchPhase::Canceled,
                  touch.position);
    }
    std::erase_if(pointers, [](const Pointer& pointer) { return !pointer.seen; });

    // Only Buttons that lost their last holder are reset. With A and B shown last frame and only B
    // held now, A is set to false and B stays pressed without a false in between. A Ref whose
    // Button is gone gives null and is skipped.
    for (const Ref<Button>& shown : pressedLook)
        if (Button* button = shown.get();
            button && std::find(pressedNow.begin(), pressedNow.end(), button) == pressedNow.end())
            button->SetPressed(false);
    pressedLook.clear();
    for (Button* button : pressedNow) {
        button->SetPressed(true);
        pressedLook.emplace_back(button);
    }
}

// Reuses the entry of a known id, so an id has at most one entry. The reference holds only until
// the vector next grows or is erased from.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& pointer : pointers)
        if (pointer.id == id) return pointer;
    pointers.push_back(Pointer{id, nullptr, false});
    return pointers.back();
}

// A pointer is followed from its press to its release; it is dropped after this frame unless
// marked seen.
void EventSystem::Track(int id, bool down, bool up, bool canceled, glm::vec2 position) {
    auto found = std::find_if(pointers.begin(), pointers.end(),
                              [id](const Pointer& p) { return p.id == id; });
    Pointer* pointer = found == pointers.end() ? nullptr : &*found;
    // A press and a release can arrive in one call, as when mouse button 0 goes down and up within
    // a frame; the press is recorded first, so the release below can already click.
    if (down) {
        pointer = &PointerFor(id);
        // Stored even when it is null: a pointer that went down beside a Button and then slides
        // onto it neither presses nor clicks it.
        pointer->pressed = ButtonAt(position);
    }
    // A pointer with no recorded press, such as a hovering mouse, is ignored. A canceled one
    // returns before it is marked seen, so it is dropped without a click.
    if (!pointer || canceled) return;
    Ref<Button> pressedRef = pointer->pressed;
    Button* pressed = pressedRef.get();
    if (up) {
        // The pointer is dropped; the listeners may reach the EventSystem again.
        if (pressed && pressed->IsInteractable() && ButtonAt(position) == pressed)
            Guarded(*pressed, "onClick", [pressed] { pressed->onClick.Invoke(); });
        return;
    }
    // Marked before the position is tested: a pointer that slides off its Button stays tracked and
    // can come back to press or click it.
    pointer->seen = true;
    if (pressed && pressed->IsInteractable() && ButtonAt(position) == pressed)
        pressedNow.push_back(pressed);
}
