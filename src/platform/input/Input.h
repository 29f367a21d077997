#pragma once
// Pointer, touch and keyboard input for game code: the state of the devices in this frame, read
// through static calls as in a component engine. The InputService fills it once per frame, at
// step 5 (after Start, before Update), from an input back-end (the window's devices, a script,
// the bot).
//
// Frames, whatever the back-end delivers:
// - Down is true only in the frame the press arrives, Up only in the frame the release arrives,
//   held from the Down frame up to the frame before Up.
// - Each button, key and finger changes at most once per frame. An event that would change it a
//   second time (a release arriving in the same frame as its press, a touch that begins and ends
//   at once) waits for the next frame, and every event after it waits too, so events always
//   take effect in their order of arrival. A tap therefore gives one frame of Down (and held)
//   and then one frame of Up.
// - A press of a button already held, or a release of one not held, changes nothing.
// - Touches: Began in their first frame, Moved in a frame they moved, Stationary otherwise,
//   Ended or Canceled in their last frame; a touch that moves in its Began frame stays Began.
//
// Physics steps and Start run before step 5, so there they still see the previous frame.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/input/InputBackend.h"

class Input {
public:
    // Buttons 0 (left, or the first finger), 1 (right), 2 (middle); others read as false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin at the bottom left; where the pointer was last reported.
    static glm::vec2 mousePosition();
    static bool mousePresent();

    static int touchCount();
    // Throws std::out_of_range unless 0 <= index < touchCount().
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // This frame's snapshot of the running engine; an empty one when it has no InputService.
    static const InputSnapshot& snapshot();
};

// The engine's input state: one snapshot per frame, folded from the back-end's events.
class InputService final : public FrameService {
public:
    // Without a back-end no input ever arrives.
    explicit InputService(std::unique_ptr<InputBackend> backend = nullptr);

    // Step 5. Takes effect once per frame: a service that needs this frame's input before its
    // own step 5 hook (the EventSystem) may call it first, and the second call does nothing.
    void PollInput() override;

    const InputSnapshot& snapshot() const { return current; }
    InputBackend* backend() const { return device.get(); }
    // Events that arrived but wait for a later frame.
    size_t deferredCount() const { return pending.size(); }

private:
    void CarryOver();
    bool Apply(const InputEvent& event);
    Touch* FindTouch(int fingerId);

    std::unique_ptr<InputBackend> device;
    InputSnapshot current;
    std::vector<InputEvent> pending;
    std::array<bool, InputSnapshot::kMouseButtons> buttonChanged{};
    std::bitset<kKeyCodeCount> keyChanged;
    uint64_t polledFrame = 0;
    bool polledOnce = false;
};

// Key names as scripts and traces write them ("A", "Space", "Escape", "Alpha1"), matched
// without regard to case; KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);
