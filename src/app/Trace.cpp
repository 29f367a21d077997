/*
 * Turns what happens in a run into lines of JSON. The constructor hooks four observers; each takes
 * a stamped record from Record, adds its own fields and hands it to Write, while input events
 * arrive through Input and take the same path. The stamp comes from the clock given to SetClock,
 * or from the last values read off it. The observers hold a pointer to this object, so they must
 * be gone before it is.
 */
#include "app/Trace.h"

#include <stdexcept>
#include <type_traits>
#include <variant>

#include "platform/android/Analytics.h"
#include "platform/android/AndroidEmulation.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace {

// With no default case, a compiler that checks enum switches can point out a kind added later; the
// last return is for a value outside the enumerators.
std::string_view InputKindName(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::MouseMove:
            return "MouseMove";
        case InputEvent::Kind::MouseDown:
            return "MouseDown";
        case InputEvent::Kind::MouseUp:
            return "MouseUp";
        case InputEvent::Kind::KeyDown:
            return "KeyDown";
        case InputEvent::Kind::KeyUp:
            return "KeyUp";
        case InputEvent::Kind::TouchBegan:
            return "TouchBegan";
        case InputEvent::Kind::TouchMoved:
            return "TouchMoved";
        case InputEvent::Kind::TouchEnded:
            return "TouchEnded";
        case InputEvent::Kind::TouchCanceled:
            return "TouchCanceled";
    }
    return "MouseMove";
}

std::string_view PulseKindName(VibrationPulse::Kind kind) {
    switch (kind) {
        case VibrationPulse::Kind::OneShot:
            return "one-shot";
        case VibrationPulse::Kind::Waveform:
            return "waveform";
        case VibrationPulse::Kind::Cancel:
            return "cancel";
        case VibrationPulse::Kind::Default:
            return "default";
    }
    return "one-shot";
}

std::string_view ChangeName(SettingsStore::Change::Kind kind) {
    switch (kind) {
        case SettingsStore::Change::Kind::Write:
            return "write";
        case SettingsStore::Change::Kind::Delete:
            return "delete";
        case SettingsStore::Change::Kind::DeleteAll:
            return "delete-all";
    }
    return "write";
}

}  // namespace

Trace::Trace(const std::string& file) : path(file), out(file, std::ios::trunc) {
    // Thrown before the first observer is set: the destructor does not run for a constructor that
    // throws, so an observer set earlier would be left pointing at a dead object.
    if (!out) throw std::runtime_error("cannot write the trace to " + file);
    Log::SetObserver([this](std::string_view line) {
        Json record = Record("log");
        record["text"] = line;
        Write(record);
    });
    SettingsStore::SetChangeObserver([this](const SettingsStore::Change& change) {
        Json record = Record("store");
        record["op"] = ChangeName(change.kind);
        record["key"] = change.key;
        // Set first, so that both fields are present as null when the change carries no value.
        record["value"] = nullptr;
        record["type"] = nullptr;
        if (change.value) {
            // The type is named from the alternative the variant holds, not from the number: an
            // int64_t 3 is written as 3 with "int", a double 3 as 3.0 with "float". Any other
            // alternative is named "string".
            std::visit(
                [&record](const auto& value) {
                    using V = std::decay_t<decltype(value)>;
                    record["value"] = value;
                    record["type"] = std::is_same_v<V, int64_t>  ? "int"
                                     : std::is_same_v<V, double> ? "float"
                                                                 : "string";
                },
                *change.value);
        }
        Write(record);
    });
    AndroidEmulation::SetVibrationObserver([this](const VibrationPulse& pulse) {
        Json record = Record("haptic");
        record["text"] = pulse.LogLine();
        record["pulse"] = PulseKindName(pulse.kind);
        record["effect"] = pulse.effect;
        record["timings"] = pulse.timings;
        record["amplitudes"] = pulse.amplitudes;
        record["repeat"] = pulse.repeat;
        Write(record);
    });
    Analytics::SetObserver([this](const ProgressionEvent& event) {
        Json record = Record("analytics");
        record["status"] = ProgressionStatusName(event.status);
        record["progression01"] = event.progression01;
        record["progression02"] = event.progression02;
        // Left out altogether when there is no score, unlike the null fields of a store record.
        if (event.score) record["score"] = *event.score;
        Write(record);
    });
}

Trace::~Trace() {
    // Members are destroyed after this body, so the observers are removed while the stream they
    // write to still exists.
    Log::SetObserver(nullptr);
    SettingsStore::SetChangeObserver(nullptr);
    AndroidEmulation::SetVibrationObserver(nullptr);
    Analytics::SetObserver(nullptr);
    out.flush();
}

void Trace::SetClock(const GameClock* running) {
    // The outgoing clock is read here, so it must still be alive at this call. Taken away at time
    // 12.5 and frame 750, it leaves those two values on later lines.
    if (clock) {
        lastTime = clock->time;
        lastFrame = clock->frameCount;
    }
    clock = running;
}

void Trace::Input(const InputEvent& event) {
    Json record = Record("input");
    record["event"] = InputKindName(event.kind);
    // Two numbers in braces become a JSON array, [x, y].
    record["position"] = {event.position.x, event.position.y};
    record["button"] = event.button;
    record["key"] = KeyCodeName(event.key);
    record["finger"] = event.fingerId;
    Write(record);
}

Json Trace::Record(std::string_view kind) {
    Json record = Json::object();
    record["time"] = clock ? clock->time : lastTime;
    record["frame"] = clock ? clock->frameCount : lastFrame;
    record["kind"] = kind;
    return record;
}

// An indent of -1 keeps the record on one line, and a newline inside a string is escaped, so each
// record stays one line of the file. Ending with a plain newline leaves the flushing to the
// stream's buffer and the destructor.
void Trace::Write(const Json& record) {
    // Log lines are the game's own text and need not be valid UTF-8; a line is never dropped.
    out << record.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}
