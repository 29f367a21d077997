#pragma once
// Input without a device: tests, command scripts and the autoplay bot queue the events a person
// would make, for the next frame or for a moment of time.

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/InputBackend.h"

class ScriptedInputBackend final : public InputBackend {
public:
    // Delivered at the next poll, before the timed events that are due then.
    void Queue(const InputEvent& event);
    // Delivered at the first poll at or after `unscaledTime` seconds of the engine's unscaled
    // clock (Time::unscaledTime), which runs on while the game is paused, so a script can still
    // press the key that resumes it. Events due together arrive in time order, then queue order.
    void QueueAt(double unscaledTime, const InputEvent& event);

    // A press and a release of `button` at one point, queued for the next frame: the engine
    // turns them into a frame of Down and a frame of Up.
    void Tap(glm::vec2 position, int button = 0);
    // A key pressed and let go, queued for the next frame.
    void PressKey(KeyCode key);

    bool idle() const { return queue.empty(); }
    size_t queuedCount() const { return queue.size(); }

    void Poll(std::vector<InputEvent>& events) override;

private:
    struct Timed {
        double time;
        InputEvent event;
    };
    std::vector<Timed> queue;  // by time; events for the next poll carry minus infinity
};
