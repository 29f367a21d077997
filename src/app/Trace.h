#pragma once
// The --trace file: what happens during a run, one JSON object a line, each with the game time
// ("time", seconds), the frame number ("frame") and its "kind":
//   "log"        {"text"}                                  every log line
//   "store"      {"op": "write"|"delete"|"delete-all", "key", "value", "type": "int"|"float"|
//                 "string"|null}                           committed settings-store changes
//   "haptic"     {"text", "pulse", "effect", "timings", "amplitudes", "repeat"}  vibrations
//   "analytics"  {"status", "progression01", "progression02", "score"?}
//   "input"      {"event", "position", "button", "key", "finger"}  events the InputService applied
// Lines are whole when written and the stream is flushed when the trace ends, so the file is
// valid JSON lines however the run ends short of a crash.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/content/ContentError.h"
#include "platform/input/InputBackend.h"

struct GameClock;

class Trace {
public:
    // Creates (or empties) `file` and observes the log, the settings stores, the vibrator and
    // analytics until the trace ends; only one trace may live at a time. Throws
    // std::runtime_error when the file cannot be written.
    explicit Trace(const std::string& file);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The clock that stamps the lines. Before one is set lines carry time 0 and frame 0; after it
    // is taken away (null, before its engine ends) they carry the last time and frame it read.
    void SetClock(const GameClock* clock);

    // An event the InputService applied in this frame.
    void Input(const InputEvent& event);

    const std::string& file() const { return path; }

private:
    Json Record(std::string_view kind);
    void Write(const Json& record);

    std::string path;
    std::ofstream out;
    const GameClock* clock = nullptr;
    double lastTime = 0;
    uint64_t lastFrame = 0;
};
