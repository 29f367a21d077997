#pragma once
// The analytics service the game reports its progression to. No SDK ships with the desktop
// build, so events go to the log ("analytics: Start Level01 FirstStep") and to one observer
// (the trace); there is nothing to configure and nothing leaves the machine.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

    // Told every event after its log line; empty for none. One observer at a time.
    static void SetObserver(std::function<void(const ProgressionEvent&)> observer);

private:
    static void Report(const ProgressionEvent& event);
};
