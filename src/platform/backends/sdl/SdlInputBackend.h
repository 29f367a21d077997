#pragma once
// The window's devices as input events: the mouse (button 0 is the first pointer), SDL's finger
// events as touches and the keyboard. Positions become drawable pixels with the origin at the
// bottom left. The window hands every SDL event to Handle as it drains SDL's queue; the engine
// takes what arrived at its next poll (step 5).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/InputBackend.h"

union SDL_Event;

class SdlInputBackend final : public InputBackend {
public:
    // The window's size in SDL's points and in drawable pixels (they differ on a high-DPI
    // screen); mouse positions are scaled from the first to the second.
    void SetSurface(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);

    // Queues the input events of one SDL event; false for an event that is not input.
    bool Handle(const SDL_Event& event);
    // Ends every touch that is down, as canceled (the window lost the focus).
    void CancelTouches();

    void Poll(std::vector<InputEvent>& events) override;

    // KeyCode::None for a key the game does not know.
    static KeyCode KeyFromSdl(int32_t sdlKeycode);
    // 0 left, 1 right, 2 middle; -1 for other buttons.
    static int ButtonFromSdl(uint8_t sdlButton);

    size_t queuedCount() const { return queue.size(); }

private:
    glm::vec2 MousePoint(float x, float y) const;
    glm::vec2 FingerPoint(float x, float y) const;
    // The game's finger id for SDL's: the lowest free one when the finger comes down.
    int FingerFor(int64_t sdlFinger, bool down);
    void ReleaseFinger(int64_t sdlFinger);

    struct Finger {
        int64_t sdlId;
        int id;
        glm::vec2 position;
    };

    std::vector<InputEvent> queue;
    std::vector<Finger> fingers;
    glm::vec2 pointScale{1.0f};
    glm::vec2 drawable{1.0f};
};
