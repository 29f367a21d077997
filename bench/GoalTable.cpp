// `make bench`: every benchmark as Google Benchmark prints it, then one table of the figures the
// game has goals for: figure, goal, measured, and the ratio of measured to goal (at most 1 meets
// the goal). A figure whose benchmark was filtered out or failed reads "not run".

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct Goal {
    const char* figure;
    const char* run;      // the run's name up to its options ("BM_Raycast/500")
    const char* counter;  // a counter of the run, or null for its real time per iteration
    double goal;          // in `unit`
    const char* unit;     // "ns", "us" or "ms" for times; anything else is a plain number
    double counterScale = 1;  // counter value to `unit` (an inverted rate counts seconds)
};

constexpr Goal kGoals[] = {
    {"A: frame with 1,000 idle behaviours, per behaviour", "BM_FrameWithIdleBehaviours/1000", "ns_per_behaviour", 50, "ns", 1e9},
    {"A: settings-store write, median", "SettingsStoreWriteInt", "p50_us", 20, "us"},
    {"A: settings-store read", "SettingsStoreReadInt", nullptr, 5, "us"},
    {"A: headless cold start to the end of the first frame", "BM_ColdStartHeadless", nullptr, 100, "ms"},
    {"B: step 10,000 live tweens", "BM_StepTenThousandTweens", nullptr, 1000, "us"},
    {"B: bytes allocated per steady frame (10,000 tweens)", "BM_FrameWithTenThousandTweens", "bytes_per_frame", 0, "bytes"},
    {"B: pool hand-out of a free copy", "BM_PoolHandOutOfAFreeCopy", nullptr, 100, "ns"},
    {"C: path request on a shop navmesh, median", "BM_NavigationPathRequest", "median_us", 10, "us"},
    {"C: navmesh rebuild, median", "BM_NavigationRebuild", "median_ms", 10, "ms"},
    {"C: ray cast against 500 colliders", "BM_Raycast/500", nullptr, 5, "us"},
    {"D: drawn frame at 540x960, median", "BM_DrawnFrame/540/960", "median_ms", 4, "ms"},
    {"D: cold start to the first presented frame, median", "BM_ColdStartToFirstFrame", "median_ms", 250, "ms"},
    {"E: game logic per frame, 200 live customers", "BM_GameLogicFrame/200", nullptr, 500, "us"},
};

double SecondsPer(const std::string& unit) {
    if (unit == "ns") return 1e-9;
    if (unit == "us") return 1e-6;
    if (unit == "ms") return 1e-3;
    return 0;
}

// "BM_Raycast/500" names "BM_Raycast/500" and "BM_Raycast/500/iterations:300", not
// "BM_Raycast/5000".
bool Names(const std::string& run, const std::string& wanted) {
    return run.compare(0, wanted.size(), wanted) == 0 && (run.size() == wanted.size() || run[wanted.size()] == '/');
}

class GoalReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) seen.push_back(run);
    }

    void PrintTable() const {
        std::printf("\n%-56s %14s %16s %8s\n", "figure", "goal", "measured", "ratio");
        for (const Goal& goal : kGoals) {
            char goalText[32], measuredText[32] = "not run", ratioText[16] = "";
            std::snprintf(goalText, sizeof goalText, "<= %g %s", goal.goal, goal.unit);
            if (const Run* run = Find(goal.run)) {
                const double value = Measured(*run, goal);
                std::snprintf(measuredText, sizeof measuredText, "%.3g %s", value, goal.unit);
                if (goal.goal > 0)
                    std::snprintf(ratioText, sizeof ratioText, "%.2f", value / goal.goal);
                else
                    std::snprintf(ratioText, sizeof ratioText, "%s", value <= 0 ? "met" : "missed");
            }
            std::printf("%-56s %14s %16s %8s\n", goal.figure, goalText, measuredText, ratioText);
        }
    }

private:
    const Run* Find(const std::string& name) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (Names(it->benchmark_name(), name)) return &*it;
        return nullptr;
    }

    static double Measured(const Run& run, const Goal& goal) {
        if (goal.counter) {
            const auto counter = run.counters.find(goal.counter);
            return counter == run.counters.end() ? 0 : static_cast<double>(counter->second) * goal.counterScale;
        }
        const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        return seconds / SecondsPer(goal.unit);
    }

    std::vector<Run> seen;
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
