#pragma once
// What an input device hands the engine: pointer, touch and key events as they arrive, and the
// plain per-frame picture of the devices that the engine folds them into.
//
// Positions are in pixels of the drawing surface with the origin at the bottom left (the
// convention of Camera and Screen); a back-end whose device counts from the top flips y.
// A back-end on a touch device also reports the first finger as mouse button 0, the way SDL
// does by default, because game code reads "the pointer" through the mouse calls.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// clang-format off
enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl,
    Count
};
// clang-format on
inline constexpr size_t kKeyCodeCount = static_cast<size_t>(KeyCode::Count);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // moved since the previous frame; zero in the Began frame
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind : uint8_t {
        MouseMove,
        MouseDown,
        MouseUp,
        KeyDown,
        KeyUp,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled
    };

    Kind kind = Kind::MouseMove;
    glm::vec2 position{0.0f};  // mouse and touch events
    int button = 0;            // mouse button events: 0 left, 1 right, 2 middle
    KeyCode key = KeyCode::None;
    int fingerId = 0;

    static InputEvent MouseMove(glm::vec2 at) { return {Kind::MouseMove, at, 0, KeyCode::None, 0}; }
    static InputEvent MouseDown(glm::vec2 at, int button = 0) {
        return {Kind::MouseDown, at, button, KeyCode::None, 0};
    }
    static InputEvent MouseUp(glm::vec2 at, int button = 0) {
        return {Kind::MouseUp, at, button, KeyCode::None, 0};
    }
    static InputEvent KeyDown(KeyCode key) { return {Kind::KeyDown, {}, 0, key, 0}; }
    static InputEvent KeyUp(KeyCode key) { return {Kind::KeyUp, {}, 0, key, 0}; }
    static InputEvent TouchBegan(int finger, glm::vec2 at) {
        return {Kind::TouchBegan, at, 0, KeyCode::None, finger};
    }
    static InputEvent TouchMoved(int finger, glm::vec2 at) {
        return {Kind::TouchMoved, at, 0, KeyCode::None, finger};
    }
    static InputEvent TouchEnded(int finger, glm::vec2 at) {
        return {Kind::TouchEnded, at, 0, KeyCode::None, finger};
    }
    static InputEvent TouchCanceled(int finger, glm::vec2 at) {
        return {Kind::TouchCanceled, at, 0, KeyCode::None, finger};
    }
};

// The devices as one frame sees them; Input reads it from step 5 of a frame to step 5 of the next.
struct InputSnapshot {
    static constexpr int kMouseButtons = 3;

    glm::vec2 mousePosition{0.0f};
    bool mousePresent = false;  // a mouse (or the first finger standing in for it) has reported
    std::array<bool, kMouseButtons> mouseHeld{};
    std::array<bool, kMouseButtons> mouseDown{};  // went down in this frame
    std::array<bool, kMouseButtons> mouseUp{};    // went up in this frame
    std::bitset<kKeyCodeCount> keysHeld;
    std::bitset<kKeyCodeCount> keysDown;
    std::bitset<kKeyCodeCount> keysUp;
    std::vector<Touch> touches;  // in the order the fingers came down
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends the events that arrived since the previous call, oldest first. Called once per
    // frame at step 5; the engine, not the back-end, turns them into frames, so every back-end
    // gives the same Down, held and Up frames.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};
