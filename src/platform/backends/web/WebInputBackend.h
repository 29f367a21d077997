#pragma once
// The page's input as input events: touches on the canvas (the first finger also as mouse button
// 0, as SDL reports it on the desktop), the mouse on the canvas and the keyboard. Positions
// become the canvas's drawing-buffer pixels with the origin at the bottom left. The browser
// hands the events to emscripten's callbacks between frames; the engine takes what arrived at
// its next poll (step 5). Touches never scroll or zoom the page.

#include <string_view>
#include <vector>

#include "platform/input/InputBackend.h"

class WebCanvas;
struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenFocusEvent;

class WebInputBackend final : public InputBackend {
public:
    // Listens to the page until destroyed; `canvas` (which must outlive it) gives the scale.
    explicit WebInputBackend(const WebCanvas& canvas);
    ~WebInputBackend() override;
    WebInputBackend(const WebInputBackend&) = delete;
    WebInputBackend& operator=(const WebInputBackend&) = delete;

    // Ends every touch that is down, as canceled (the page lost the focus or was hidden).
    void CancelTouches();

    void Poll(std::vector<InputEvent>& events) override;

    // KeyCode::None for a key the game does not know. `key` is the event's key value ("a",
    // "Enter"), `code` the key's place ("Digit1"), `location` 1 for the left of a pair, 2 for
    // the right.
    static KeyCode KeyFromWeb(std::string_view key, std::string_view code, unsigned long location);
    // 0 left, 1 right, 2 middle (the DOM counts 0 left, 1 middle, 2 right); -1 for others.
    static int ButtonFromWeb(unsigned short domButton);

private:
    struct Finger {
        long webId;
        int id;
        glm::vec2 position;
    };

    static int OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static int OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static int OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static int OnBlur(int type, const EmscriptenFocusEvent* event, void* self);

    void Touch(int type, long webId, glm::vec2 at);
    // The centre of the CSS pixel at (x, y) from the canvas's top left, in buffer pixels.
    glm::vec2 Point(long x, long y) const;
    Finger* Find(long webId);

    const WebCanvas& canvas;
    std::vector<InputEvent> queue;
    std::vector<Finger> fingers;
    long pointerFinger = -1;  // the finger the mouse button stands for; -1 none
};
