/*
 * Turns browser callbacks into a queue of input events that Poll hands over. OnTouch passes each
 * changed finger to Touch, which keeps the list of fingers that are down and adds mouse events for
 * one of them; OnMouse and OnKey queue theirs directly. When the window loses focus, CancelTouches
 * ends the touches. Positions go through Point, which reads the canvas's current ratio and height,
 * so an event is scaled by the size in force when it arrives.
 */
#include "platform/backends/web/WebInputBackend.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>

#include "platform/backends/web/WebCanvas.h"

namespace {
constexpr const char* kCanvas = "#canvas";
}  // namespace

WebInputBackend::WebInputBackend(const WebCanvas& surface) : canvas(surface) {
    // The callbacks are static functions; `this` travels as their user data, so the object must
    // stay at one address while it listens.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, &OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &OnBlur);
}

WebInputBackend::~WebInputBackend() {
    // A null callback removes the listener. Left in place, it would be called with a pointer to a
    // destroyed object.
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

glm::vec2 WebInputBackend::Point(long x, long y) const {
    const auto ratio = static_cast<float>(canvas.pixelRatio());
    // With a ratio of 2 and a buffer 1600 pixels high, the CSS point (10, 20) becomes (21, 1559):
    // 10.5 * 2 across, and 1600 - 20.5 * 2 up from the bottom.
    return {(static_cast<float>(x) + 0.5f) * ratio,
            static_cast<float>(canvas.drawableHeight()) - (static_cast<float>(y) + 0.5f) * ratio};
}

WebInputBackend::Finger* WebInputBackend::Find(long webId) {
    auto found = std::find_if(fingers.begin(), fingers.end(),
                              [webId](const Finger& f) { return f.webId == webId; });
    // The pointer leads into the vector, so it holds only until a finger is added or erased.
    return found == fingers.end() ? nullptr : &*found;
}

int WebInputBackend::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& input = *static_cast<WebInputBackend*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The event also lists fingers that are down but did not change; queuing those would
        // repeat their last state.
        if (point.isChanged)
            input.Touch(type, point.identifier, input.Point(point.targetX, point.targetY));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

// As SDL does: the mouse follows the first finger down while no other finger stands for it, and
// its events come before the finger's own.
void WebInputBackend::Touch(int type, long webId, glm::vec2 at) {
    Finger* finger = Find(webId);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (finger) return;  // a second start of one finger changes nothing
        // The game's id is the lowest one free, whatever number the browser gave the finger: with
        // 0 and 2 down, a new finger gets 1.
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(),
                           [id](const Finger& f) { return f.id == id; }))
            ++id;
        // When the pointer finger lifts while others stay down, none of them takes its place; the
        // next finger to land does.
        if (pointerFinger < 0) {
            pointerFinger = webId;
            queue.push_back(InputEvent::MouseMove(at));
            queue.push_back(InputEvent::MouseDown(at, 0));
        }
        fingers.push_back({webId, id, at});
        queue.push_back(InputEvent::TouchBegan(id, at));
        return;
    }
    // A move or an end can still come for a finger that CancelTouches has already dropped; its
    // cancel event is out, so nothing more is queued.
    if (!finger) return;
    const bool pointer = webId == pointerFinger;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        if (pointer) queue.push_back(InputEvent::MouseMove(at));
        queue.push_back(InputEvent::TouchMoved(finger->id, at));
        finger->position = at;
        return;
    }
    if (pointer) {
        queue.push_back(InputEvent::MouseUp(at, 0));
        pointerFinger = -1;
    }
    queue.push_back(type == EMSCRIPTEN_EVENT_TOUCHEND ? InputEvent::TouchEnded(finger->id, at)
                                                      : InputEvent::TouchCanceled(finger->id, at));
    // Comes last, because `finger` points into this vector and its id is needed for the event
    // above.
    std::erase_if(fingers, [webId](const Finger& f) { return f.webId == webId; });
}

int WebInputBackend::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& input = *static_cast<WebInputBackend*>(self);
    const glm::vec2 at = input.Point(event->targetX, event->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input.queue.push_back(InputEvent::MouseMove(at));
        return EM_TRUE;
    }
    const int button = ButtonFromWeb(event->button);
    // A button without a number here is left to the browser.
    if (button < 0) return EM_FALSE;
    input.queue.push_back(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::MouseDown(at, button)
                                                             : InputEvent::MouseUp(at, button));
    return EM_TRUE;
}

int WebInputBackend::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    const KeyCode key = KeyFromWeb(event->key, event->code, event->location);
    // The browser keeps the keys the game does not know (its own shortcuts among them).
    if (key == KeyCode::None) return EM_FALSE;
    // Auto-repeat of a held key queues nothing, yet the event still counts as handled, so the
    // browser does not act on it either.
    if (!event->repeat) {
        auto& input = *static_cast<WebInputBackend*>(self);
        input.queue.push_back(type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::KeyDown(key)
                                                               : InputEvent::KeyUp(key));
    }
    return EM_TRUE;
}

int WebInputBackend::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebInputBackend*>(self)->CancelTouches();
    return EM_FALSE;
}

void WebInputBackend::CancelTouches() {
    for (const Finger& finger : fingers) {
        // The mouse button is released before its finger is canceled, the same order as in Touch.
        // The last known position is used, since no event brings a new one.
        if (finger.webId == pointerFinger) queue.push_back(InputEvent::MouseUp(finger.position, 0));
        queue.push_back(InputEvent::TouchCanceled(finger.id, finger.position));
    }
    fingers.clear();
    pointerFinger = -1;
}

void WebInputBackend::Poll(std::vector<InputEvent>& events) {
    // Appends in order of arrival, after whatever the caller already holds; clearing the queue
    // then keeps an event from being delivered twice.
    events.insert(events.end(), queue.begin(), queue.end());
    queue.clear();
}

int WebInputBackend::ButtonFromWeb(unsigned short domButton) {
    switch (domButton) {
        case 0:
            return 0;
        case 1:
            return 2;
        case 2:
            return 1;
        default:
            return -1;
    }
}

KeyCode WebInputBackend::KeyFromWeb(std::string_view key, std::string_view code,
                                    unsigned long location) {
    // The digit row by its place: on some layouts its keys type signs unless shifted.
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    if (key.size() == 1) {
        // Lower case makes "A" and "a" one key, so a release matches its press even if Shift
        // changed in between. A letter outside ASCII takes several bytes in UTF-8 and never gets
        // here.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        if (c >= 'a' && c <= 'z')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        if (c == ' ') return KeyCode::Space;
        return KeyCode::None;
    }
    constexpr unsigned long kRight = 2;  // DOM_KEY_LOCATION_RIGHT
    if (key == "Escape") return KeyCode::Escape;
    if (key == "Enter") return KeyCode::Return;
    if (key == "Backspace") return KeyCode::Backspace;
    if (key == "Tab") return KeyCode::Tab;
    if (key == "ArrowLeft") return KeyCode::LeftArrow;
    if (key == "ArrowRight") return KeyCode::RightArrow;
    if (key == "ArrowUp") return KeyCode::UpArrow;
    if (key == "ArrowDown") return KeyCode::DownArrow;
    // Any location other than the right one counts as left, including a keyboard that does not
    // tell the two apart.
    if (key == "Shift") return location == kRight ? KeyCode::RightShift : KeyCode::LeftShift;
    if (key == "Control") return location == kRight ? KeyCode::RightControl : KeyCode::LeftControl;
    return KeyCode::None;
}
