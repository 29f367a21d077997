/*
 * Hands a line to the attached sinks in the order they were added, then to one optional observer.
 * The static methods share a single process-wide state, which also holds the on/off switch.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {
struct LogState {
    bool enabled = true;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::function<void(std::string_view)> observer;
};

// Built on first use, so the log also works from the initialiser of a static object in another
// source file.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void StderrLogSink::Write(std::string_view line) {
    // A string_view need not end in a null character, so the line is written by its length.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

FileLogSink::FileLogSink(const std::string& path, std::uintmax_t limitBytes)
    : out(path, limitBytes) {
    if (!out.IsOpen()) throw std::runtime_error("cannot open log file " + path);
}

void FileLogSink::Write(std::string_view line) { out.WriteLine(line); }

bool MemoryLogSink::Contains(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void Log::Write(std::string_view line) {
    LogState& state = State();
    if (!state.enabled) return;
    // A sink must not add or remove sinks from inside its Write, since that would invalidate this
    // loop.
    for (const auto& sink : state.sinks) sink->Write(line);
    if (state.observer) state.observer(line);
}

void Log::SetEnabled(bool on) { State().enabled = on; }
bool Log::Enabled() { return State().enabled; }

void Log::AddSink(std::shared_ptr<LogSink> sink) { State().sinks.push_back(std::move(sink)); }

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& sinks = State().sinks;
    // Drops each entry equal to the pointer, so a sink added twice is gone after one call.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::ClearSinks() { State().sinks.clear(); }

void Log::SetObserver(std::function<void(std::string_view)> observer) {
    State().observer = std::move(observer);
}
