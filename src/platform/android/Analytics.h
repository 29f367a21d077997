#pragma once
// The analytics service the game reports its progression to. No SDK ships with the desktop
// build, so events go to the log ("analytics: Start Level01 FirstStep"), to one observer (the
// trace) and, once a file is set, as JSON lines to that file (analytics.jsonl in the data
// folder); there is nothing to configure and nothing leaves the machine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/RotatingFile.h"

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete", "Fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

struct ProgressionEvent {
    ProgressionStatus status = ProgressionStatus::Start;
    std::string progression01;
    std::string progression02;
    std::optional<int> score;

    // "analytics: <Status> <progression01> <progression02>[ <score>]".
    std::string LogLine() const;
};

class Analytics {
public:
    // Logs "analytics: started". Events reported before it are not held back.
    static void Initialize();

    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02);
    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02, int score);

    // Appends the start-up and every event as one JSON line each to `path`; empty for none. A
    // file that cannot be opened is logged once and events go on to the log only. Past
    // `limitBytes` the file moves to PATH.1 (see RotatingFile).
    static void SetOutputFile(const std::string& path,
                              std::uintmax_t limitBytes = RotatingFile::kDefaultLimitBytes);

    // Told every event after its log line; empty for none. One observer at a time.
    static void SetObserver(std::function<void(const ProgressionEvent&)> observer);

private:
    static void Report(const ProgressionEvent& event);
    static void Append(const std::string& jsonLine);
};
