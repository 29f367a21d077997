#pragma once
// Input as the trace sees it: a wrapper around the game's input device that remembers what the
// InputService was handed at its poll, and the step-5 hook that reports the events it applied
// (an event that waits for a later frame is reported in the frame it takes effect).

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/input/InputBackend.h"

class InputService;

class TracedInputBackend final : public InputBackend {
public:
    explicit TracedInputBackend(std::unique_ptr<InputBackend> wrapped);

    InputBackend& device() const { return *inner; }

    // Forwards to the wrapped device.
    void Poll(std::vector<InputEvent>& events) override;

    // The InputService's list after the last poll: the events still waiting from earlier frames,
    // then the new ones. Taken (and emptied) by the reporter.
    std::vector<InputEvent>& lastPoll() { return polled; }

private:
    std::unique_ptr<InputBackend> inner;
    std::vector<InputEvent> polled;
};

// Added to the engine after the InputService; tells `report` each event applied this frame, in
// the order applied.
class AppliedInputReporter final : public FrameService {
public:
    // `input` owns `backend`; both belong to the engine that owns this reporter.
    AppliedInputReporter(InputService& input, TracedInputBackend& backend,
                         std::function<void(const InputEvent&)> report);

    void PollInput() override;

private:
    InputService& input;
    TracedInputBackend& backend;
    std::function<void(const InputEvent&)> report;
};
