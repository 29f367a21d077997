/*
 * Turns each progression report into an event record that both overloads hand to Report, which
 * logs it and then passes it to the observer held in one process-wide slot.
 */
#include "platform/Analytics.h"

#include "platform/Log.h"

namespace {
// A function-local static is built on first use, so an observer can be set even while other
// globals are still being initialised.
std::function<void(const ProgressionEvent&)>& Observer() {
    static std::function<void(const ProgressionEvent&)> observer;
    return observer;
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
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Start";
}

std::string ProgressionEvent::LogLine() const {
    std::string line = "analytics: ";
    line += ProgressionStatusName(status);
    line += ' ' + progression01 + ' ' + progression02;
    // Tests whether a score is present, not its value, so a score of 0 is still written.
    if (score) line += ' ' + std::to_string(*score);
    return line;
}

void Analytics::Initialize() { Log::Write("analytics: started"); }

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
    if (Observer()) Observer()(event);
}
