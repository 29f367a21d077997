// `make bench`: every benchmark as Google Benchmark prints it, then one table of the figures the
// game has goals for: figure, goal, measured, the ratio of measured to goal (at most 1 meets the
// goal), the figure's limit measured in the same run (what the libraries or the machine cannot do
// faster: see each benchmark), and the ratio of measured to limit. A figure whose benchmark was
// filtered out or failed reads "not run"; one without a limit leaves those columns empty.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// The runs seen so far, by name.
class Runs {
public:
    void Add(const Run& run) { seen.push_back(run); }

    // A counter of the newest run named `name` ("BM_Raycast/500" names "BM_Raycast/500" and
    // "BM_Raycast/500/iterations:300", not "BM_Raycast/5000").
    std::optional<double> Counter(const std::string& name, const char* counter) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            const std::string run = it->benchmark_name();
            if (run.compare(0, name.size(), name) != 0 ||
                (run.size() != name.size() && run[name.size()] != '/'))
                continue;
            const auto found = it->counters.find(counter);
            if (found == it->counters.end()) return std::nullopt;
            return static_cast<double>(found->second);
        }
        return std::nullopt;
    }

private:
    std::vector<Run> seen;
};

using Figure = std::function<std::optional<double>(const Runs&)>;

Figure CounterOf(const char* run, const char* counter, double scale = 1) {
    return [=](const Runs& runs) -> std::optional<double> {
        const auto value = runs.Counter(run, counter);
        if (!value) return std::nullopt;
        return *value * scale;
    };
}

// Logic time per frame of `customers` live customers.
std::optional<double> LogicMicros(const Runs& runs, int customers) {
    return runs.Counter("BM_GameLogicFrame/" + std::to_string(customers), "median_us");
}

// The logic's cost of one more customer: the slope of the frame's time from 25 to 800.
std::optional<double> LogicPerCustomer(const Runs& runs) {
    const auto few = LogicMicros(runs, 25), many = LogicMicros(runs, 800);
    if (!few || !many) return std::nullopt;
    return (*many - *few) / (800 - 25);
}

// How far 800 customers lie above the line through 25 and 200 (1: on it).
std::optional<double> LogicAboveLine(const Runs& runs) {
    const auto few = LogicMicros(runs, 25), some = LogicMicros(runs, 200),
               many = LogicMicros(runs, 800);
    if (!few || !some || !many) return std::nullopt;
    return *many / (*few + (*some - *few) * (800 - 25) / (200 - 25));
}

struct Goal {
    const char* figure;
    double goal;       // in `unit`
    const char* unit;  // "ns", "us", "ms", or a plain quantity
    Figure measured;
    Figure limit;  // empty: the figure has none
};

const std::vector<Goal>& Goals() {
    static const std::vector<Goal> goals = {
        {"A: frame with 1,000 idle behaviours, per behaviour", 50, "ns",
         CounterOf("BM_FrameWithIdleBehaviours/1000", "ns_per_behaviour"),
         CounterOf("BM_FrameWithIdleBehaviours/1000", "limit_ns_per_behaviour")},
        {"A: settings-store write, median", 20, "us", CounterOf("SettingsStoreWriteInt", "p50_us"),
         CounterOf("SettingsStoreWriteInt", "limit_p50_us")},
        {"A: settings-store read, median", 5, "us", CounterOf("SettingsStoreReadInt", "p50_us"),
         CounterOf("SettingsStoreReadInt", "limit_p50_us")},
        {"A: headless cold start to the end of the first frame", 100, "ms",
         CounterOf("BM_ColdStartHeadless", "median_ms"),
         CounterOf("BM_ColdStartHeadless", "limit_median_ms")},
        {"B: step 10,000 live tweens, median", 1000, "us",
         CounterOf("BM_StepTenThousandTweens", "median_us"),
         CounterOf("BM_StepTenThousandTweens", "limit_median_us")},
        {"B: bytes allocated per steady frame (10,000 tweens)",
         0,
         "bytes",
         CounterOf("BM_FrameWithTenThousandTweens", "bytes_per_frame"),
         {}},
        {"B: pool hand-out of a free copy, median", 100, "ns",
         CounterOf("BM_PoolHandOutOfAFreeCopy", "median_ns"),
         CounterOf("BM_PoolHandOutOfAFreeCopy", "limit_median_ns")},
        {"C: path request on a level's navmesh, median", 10, "us",
         CounterOf("BM_NavigationPathRequest", "median_us"),
         CounterOf("BM_NavigationPathRequest", "limit_median_us")},
        {"C: navmesh first build of a level, median", 10, "ms",
         CounterOf("BM_NavigationFirstBuild", "median_ms"),
         CounterOf("BM_NavigationFirstBuild", "limit_median_ms")},
        {"C: station added to a level's navmesh, median", 1, "ms",
         CounterOf("BM_NavigationStationAdded", "median_ms"),
         CounterOf("BM_NavigationStationAdded", "limit_median_ms")},
        {"C: ray cast against 500 colliders, median", 5, "us",
         CounterOf("BM_Raycast/500", "median_us"), CounterOf("BM_Raycast/500", "limit_median_us")},
        {"D: finished frame at 540x960, median", 3, "ms",
         CounterOf("BM_DrawnFrame/540/960", "median_ms"),
         CounterOf("BM_DrawnFrame/540/960", "limit_median_ms")},
        {"D: finished frame at 1080x1920, median", 8, "ms",
         CounterOf("BM_DrawnFrame/1080/1920", "median_ms"),
         CounterOf("BM_DrawnFrame/1080/1920", "limit_median_ms")},
        {"D: cold start to the first presented frame, median", 250, "ms",
         CounterOf("BM_ColdStartToFirstFrame", "median_ms"),
         CounterOf("BM_ColdStartToFirstFrame", "limit_median_ms")},
        {"E: game logic per frame, per live customer (25 to 800)",
         0.25,
         "us",
         LogicPerCustomer,
         {}},
        {"E: game logic at 800 customers over the line of 25 and 200",
         1.1,
         "x",
         LogicAboveLine,
         {}},
    };
    return goals;
}

// Three significant digits, without an exponent.
std::string Quantity(double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 1000 ? "%.0f %s" : "%.3g %s", value, unit);
    return text;
}

std::string Ratio(double value, double of) {
    char text[16];
    if (of > 0)
        std::snprintf(text, sizeof text, "%.2f", value / of);
    else
        std::snprintf(text, sizeof text, "%s", value <= 0 ? "met" : "missed");
    return text;
}

class GoalReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reported) override {
        ConsoleReporter::ReportRuns(reported);
        for (const Run& run : reported)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) runs.Add(run);
    }

    void PrintTable() const {
        std::printf("\n%-62s %12s %14s %8s %14s %8s\n", "figure", "goal", "measured", "ratio",
                    "limit", "ratio");
        for (const Goal& goal : Goals()) {
            std::string measuredText = "not run", ratioText, limitText, limitRatioText;
            if (const auto value = goal.measured(runs)) {
                measuredText = Quantity(*value, goal.unit);
                ratioText = Ratio(*value, goal.goal);
                if (const auto limit = goal.limit ? goal.limit(runs) : std::nullopt) {
                    limitText = Quantity(*limit, goal.unit);
                    limitRatioText = Ratio(*value, *limit);
                }
            }
            const std::string goalText = "<= " + Quantity(goal.goal, goal.unit);
            std::printf("%-62s %12s %14s %8s %14s %8s\n", goal.figure, goalText.c_str(),
                        measuredText.c_str(), ratioText.c_str(), limitText.c_str(),
                        limitRatioText.c_str());
        }
    }

private:
    Runs runs;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
