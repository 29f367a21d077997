/*
 * Routes progression events to the log, an optional JSON-lines file and an optional observer. The
 * public entry points build one event and hand it to Report, which serves those three in that
 * order. File and observer sit in function-local statics shared by the whole class, so setting
 * either affects later events and replays no earlier ones.
 */
#include "platform/android/Analytics.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace {
std::function<void(const ProgressionEvent&)>& Observer() {
    static std::function<void(const ProgressionEvent&)> observer;
    return observer;
}

// Null while no file is set or after one could not be opened.
std::unique_ptr<RotatingFile>& Output() {
    static std::unique_ptr<RotatingFile> output;
    return output;
}
}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the enumerators.
    return "Start";
}

std::string ProgressionEvent::LogLine() const {
    std::string line = "analytics: ";
    line += ProgressionStatusName(status);
    line += ' ' + progression01 + ' ' + progression02;
    // Tests for presence, not value, so a score of 0 is still printed: Start, Level01, FirstStep
    // and 0 give "analytics: Start Level01 FirstStep 0".
    if (score) line += ' ' + std::to_string(*score);
    return line;
}

void Analytics::Initialize() {
    Log::Write("analytics: started");
    Append(nlohmann::json{{"event", "started"}}.dump());
}

void Analytics::SetOutputFile(const std::string& path, std::uintmax_t limitBytes) {
    // Drops the old file first, so a failed open leaves no file rather than the previous one.
    Output().reset();
    if (path.empty()) return;
    auto file = std::make_unique<RotatingFile>(path, limitBytes);
    if (!file->IsOpen()) {
        Log::Write("analytics: cannot write " + path);
        return;
    }
    Output() = std::move(file);
}

void Analytics::Append(const std::string& jsonLine) {
    if (!Output()) return;
    Output()->WriteLine(jsonLine);
}

void Analytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02) {
    Report({status, progression01, progression02, std::nullopt});
}

void Analytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02, int score) {
    Report({status, progression01, progression02, score});
}

void Analytics::SetObserver(std::function<void(const ProgressionEvent&)> observer) {
    Observer() = std::move(observer);
}

void Analytics::Report(const ProgressionEvent& event) {
    Log::Write(event.LogLine());
    if (Output()) {
        nlohmann::json line{{"event", "progression"},
                            {"status", ProgressionStatusName(event.status)},
                            {"progression01", event.progression01},
                            {"progression02", event.progression02}};
        if (event.score) line["score"] = *event.score;
        // Indent -1 keeps the event on one line, and the replace handler substitutes invalid UTF-8
        // where the default would throw.
        Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    if (Observer()) Observer()(event);
}
