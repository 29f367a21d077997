/*
 * Turns a stream of device events into one steady picture per frame, and answers static queries
 * from that picture. PollInput ages the previous frame's state with CarryOver, has the back-end
 * append new events to the pending queue, then feeds the queue to Apply until one event is
 * refused. The refused event and those behind it stay queued, so order of arrival survives across
 * frames. The static getters reach the same state through the current engine's service and fall
 * back to an empty picture, so they can be called when no engine is running.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"

namespace {

bool ValidButton(int button) { return button >= 0 && button < InputSnapshot::kMouseButtons; }
// Rejects None as well as out-of-range values, so bit 0 of the key sets is never set or reported.
bool ValidKey(KeyCode key) { return key != KeyCode::None && key < KeyCode::Count; }
size_t KeyIndex(KeyCode key) { return static_cast<size_t>(key); }
bool Finished(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// Indexed by KeyCode.
// clang-format off
constexpr std::string_view kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "Space", "Escape", "Return", "Backspace", "Tab",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
};
// clang-format on
static_assert(std::size(kKeyNames) == kKeyCodeCount, "every key code has a name");

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for negative values, which a plain
               // char outside ASCII can hold.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Linear search of the name table, so "space" gives KeyCode::Space. The text "None" and an unknown
// name give the same result.
KeyCode KeyCodeFromName(std::string_view name) {
    for (size_t k = 0; k < kKeyCodeCount; ++k)
        if (SameLetters(kKeyNames[k], name)) return static_cast<KeyCode>(k);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    return key < KeyCode::Count ? kKeyNames[KeyIndex(key)] : kKeyNames[0];
}

const InputSnapshot& Input::snapshot() {
    // A static object, because the function returns a reference that must outlive the call.
    static const InputSnapshot none;
    if (!Engine::HasCurrent()) return none;
    const InputService* service = Engine::Current().Service<InputService>();
    return service ? service->snapshot() : none;
}

bool Input::GetMouseButtonDown(int button) {
    // The range check must come first, since it guards the array index.
    return ValidButton(button) && snapshot().mouseDown[button];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && snapshot().mouseHeld[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && snapshot().mouseUp[button];
}
glm::vec2 Input::mousePosition() { return snapshot().mousePosition; }
bool Input::mousePresent() { return snapshot().mousePresent; }

int Input::touchCount() { return static_cast<int>(snapshot().touches.size()); }

// Returns a copy, so the caller's touch does not change at the next poll.
Touch Input::GetTouch(int index) {
    const std::vector<Touch>& touches = snapshot().touches;
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + ") with " +
                                std::to_string(touches.size()) + " touches");
    return touches[index];
}

bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && snapshot().keysDown[KeyIndex(key)]; }
bool Input::GetKey(KeyCode key) { return ValidKey(key) && snapshot().keysHeld[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && snapshot().keysUp[KeyIndex(key)]; }
bool Input::anyKeyDown() {
    const InputSnapshot& s = snapshot();
    // Mouse buttons count as keys here; touches count only through a button event the back-end
    // sends for them.
    return s.keysDown.any() ||
           std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

InputService::InputService(std::unique_ptr<InputBackend> backend) : device(std::move(backend)) {
    current.touches.reserve(10);
}

void InputService::PollInput() {
    const uint64_t frame = Engine::Current().clock.frameCount;
    // polledFrame starts at 0, so without polledOnce a first poll in frame 0 would be taken for a
    // repeat.
    if (polledOnce && frame == polledFrame) return;
    polledOnce = true;
    polledFrame = frame;

    CarryOver();
    // New events land behind those deferred earlier, which keeps the oldest first.
    if (device) device->Poll(pending);
    size_t applied = 0;
    while (applied < pending.size() && Apply(pending[applied])) ++applied;
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(applied));
}

void InputService::CarryOver() {
    current.mouseDown.fill(false);
    current.mouseUp.fill(false);
    current.keysDown.reset();
    current.keysUp.reset();
    buttonChanged.fill(false);
    keyChanged.reset();
    // Finished touches must go before the loop below, which would otherwise turn them Stationary
    // and keep them alive.
    std::erase_if(current.touches, Finished);
    for (Touch& touch : current.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = glm::vec2(0.0f);
    }
}

Touch* InputService::FindTouch(int fingerId) {
    for (Touch& touch : current.touches)
        if (touch.fingerId == fingerId) return &touch;
    return nullptr;
}

// False when the event must wait for the next frame.
bool InputService::Apply(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::MouseMove:
            current.mousePosition = event.position;
            current.mousePresent = true;
            return true;

        case Kind::MouseDown:
        case Kind::MouseUp: {
            if (!ValidButton(event.button)) return true;
            const auto b = static_cast<size_t>(event.button);
            const bool press = event.kind == Kind::MouseDown;
            // For a press and release polled together, the press sets held and buttonChanged, so
            // the release is refused here and applied next frame. Refusing before the position is
            // written keeps the pointer at the press point for the Down frame.
            if (current.mouseHeld[b] != press && buttonChanged[b]) return false;
            current.mousePosition = event.position;
            current.mousePresent = true;
            if (current.mouseHeld[b] == press) return true;
            current.mouseHeld[b] = press;
            (press ? current.mouseDown : current.mouseUp)[b] = true;
            buttonChanged[b] = true;
            return true;
        }

        case Kind::KeyDown:
        case Kind::KeyUp: {
            if (!ValidKey(event.key)) return true;
            const size_t k = KeyIndex(event.key);
            const bool press = event.kind == Kind::KeyDown;
            if (current.keysHeld[k] == press) return true;  // a key's auto-repeat, or a stray up
            // Checked after the no-change case, so an auto-repeat in the press frame is consumed
            // instead of blocking the queue.
            if (keyChanged[k]) return false;
            current.keysHeld[k] = press;
            (press ? current.keysDown : current.keysUp)[k] = true;
            keyChanged[k] = true;
            return true;
        }

        case Kind::TouchBegan: {
            // A finger that ended this frame is still listed, so its new touch waits until
            // CarryOver removes the old one. A repeated begin for a live finger is dropped.
            if (Touch* touch = FindTouch(event.fingerId)) return !Finished(*touch);
            current.touches.push_back(
                {event.fingerId, event.position, glm::vec2(0.0f), TouchPhase::Began});
            return true;
        }

        case Kind::TouchMoved: {
            Touch* touch = FindTouch(event.fingerId);
            if (!touch || Finished(*touch)) return true;
            if (touch->phase != TouchPhase::Began) {
                // Sums the moves of one frame: x going from 10 to 13 to 18 gives a delta of 3 + 5
                // = 8.
                touch->deltaPosition += event.position - touch->position;
                touch->phase = TouchPhase::Moved;
            }
            touch->position = event.position;
            return true;
        }

        case Kind::TouchEnded:
        case Kind::TouchCanceled: {
            Touch* touch = FindTouch(event.fingerId);
            if (!touch || Finished(*touch)) return true;
            // Keeps the Began frame visible; by the next poll CarryOver has made the touch
            // Stationary and the end is accepted. A touch that Moved this frame may still end in
            // it, its delta covering both steps.
            if (touch->phase == TouchPhase::Began) return false;
            touch->deltaPosition += event.position - touch->position;
            touch->position = event.position;
            touch->phase =
                event.kind == Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
    }
    // Reached only by a kind outside the enumerators; true consumes it so that it cannot hold up
    // the queue.
    return true;
}
