#include "app/TracedInputBackend.h"

#include "platform/input/Input.h"

TracedInputBackend::TracedInputBackend(std::unique_ptr<InputBackend> wrapped)
    : inner(std::move(wrapped)) {}

void TracedInputBackend::Poll(std::vector<InputEvent>& events) {
    inner->Poll(events);
    polled = events;
}

AppliedInputReporter::AppliedInputReporter(InputService& service, TracedInputBackend& traced,
                                           std::function<void(const InputEvent&)> reportTo)
    : input(service), backend(traced), report(std::move(reportTo)) {}

void AppliedInputReporter::PollInput() {
    input.PollInput();  // once per frame: a no-op when it has already polled
    std::vector<InputEvent>& polled = backend.lastPoll();
    // The service applies a prefix of its list and keeps the rest waiting.
    const size_t waiting = input.deferredCount();
    const size_t applied = polled.size() > waiting ? polled.size() - waiting : 0;
    for (size_t i = 0; i < applied; ++i) report(polled[i]);
    polled.clear();
}
