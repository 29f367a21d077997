/*
 * Holds input events sorted by due time and appends those that are due to the caller's list at
 * each Poll. Untimed events take the same path with a time of minus infinity, which puts them
 * ahead of timed ones.
 */
#include "platform/backends/null/ScriptedInputBackend.h"

#include <algorithm>
#include <limits>

#include "platform/core/Time.h"

namespace {
// Summed frame durations fall a hair short of a round time; that must not cost a frame.
constexpr double kDueEpsilon = 1e-9;
}  // namespace

void ScriptedInputBackend::Queue(const InputEvent& event) {
    QueueAt(-std::numeric_limits<double>::infinity(), event);
}

void ScriptedInputBackend::QueueAt(double unscaledTime, const InputEvent& event) {
    // Finds the first strictly later entry, so equal times keep queue order and Tap's press stays
    // before its release: with times 1, 1, 2, a new 1 goes in at index 2.
    const auto after =
        std::upper_bound(queue.begin(), queue.end(), unscaledTime,
                         [](double time, const Timed& queued) { return time < queued.time; });
    queue.insert(after, Timed{unscaledTime, event});
}

void ScriptedInputBackend::Tap(glm::vec2 position, int button) {
    Queue(InputEvent::MouseDown(position, button));
    Queue(InputEvent::MouseUp(position, button));
}

void ScriptedInputBackend::PressKey(KeyCode key) {
    Queue(InputEvent::KeyDown(key));
    Queue(InputEvent::KeyUp(key));
}

void ScriptedInputBackend::Poll(std::vector<InputEvent>& events) {
    const double now = Time::unscaledTime() + kDueEpsilon;
    size_t due = 0;
    while (due < queue.size() && queue[due].time <= now) events.push_back(queue[due++].event);
    // The queue is sorted, so the due events are exactly its first `due` entries.
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(due));
}
