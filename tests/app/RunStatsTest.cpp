/*
 * Tests frame-time statistics at two levels: FrameTimes fed with known durations, then the report
 * a real headless run prints at exit. Percentiles come from bins and are compared with a
 * tolerance, while the maximum is expected exactly.
 */
#include "app/RunStats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

struct PercentileCase {
    double share;
    double expected;  // seconds, within the bins' 2 %
};

TEST(FrameTimes, PercentilesOfAKnownSpreadLandWithinABinAndTheMaximumIsExact) {
    FrameTimes times;
    for (int i = 1; i <= 100; ++i) times.Add(i * 1e-4);  // 0.1 ms ... 10 ms
    EXPECT_EQ(times.count(), 100u);
    EXPECT_DOUBLE_EQ(times.max(), 1e-2);
    // With 100 evenly spaced times, share 0.5 falls on the 50th, 50 * 1e-4 = 5e-3 s. The tolerance
    // of 2.1 % is a little wider than a bin.
    for (const PercentileCase& c : {PercentileCase{0.5, 5e-3}, PercentileCase{0.95, 9.5e-3},
                                    PercentileCase{0.01, 1e-4}, PercentileCase{1.0, 1e-2}})
        EXPECT_NEAR(times.Percentile(c.share), c.expected, c.expected * 0.021)
            << "share " << c.share;
}

TEST(FrameTimes, OutOfRangeFramesGoToTheEndBinsAndAnEmptyRunReadsZero) {
    FrameTimes times;
    EXPECT_EQ(times.Percentile(0.5), 0);
    times.Add(0);
    times.Add(-1);  // a clock that stepped back
    times.Add(100);
    EXPECT_EQ(times.count(), 3u);
    // Two of the three samples, 0 and -1, lie in the lowest bin, so the median does too.
    EXPECT_LE(times.Percentile(0.5), 1e-6);
    EXPECT_EQ(times.max(), 100);
}

TEST(RunStats, AHeadlessRunPrintsItsFiguresAtExit) {
    TempDir data;
    ProcessResult run =
        RunBinary("--headless --seconds 1 --fixed-dt 0.02 --stats --data-dir " + data.path);
    EXPECT_EQ(run.status, 0) << run.output;
    // One second in steps of 0.02 makes 50 frames.
    EXPECT_THAT(run.output, ::testing::HasSubstr("stats: 50 frames"));
    EXPECT_THAT(run.output,
                ::testing::ContainsRegex("game logic +median +[0-9.]+ ms +p95 +[0-9.]+ ms +max"));
    EXPECT_THAT(run.output, ::testing::HasSubstr("rendering  none (headless)"));
    EXPECT_THAT(run.output, ::testing::ContainsRegex("live objects [1-9][0-9]*"));
    EXPECT_THAT(run.output, ::testing::ContainsRegex("peak resident memory [0-9.]+ MiB"));
    // Without --stats the report must stay away.
    EXPECT_THAT(RunBinary("--headless --seconds 0.1 --data-dir " + data.path).output,
                ::testing::Not(::testing::HasSubstr("stats:")));
}

}  // namespace
