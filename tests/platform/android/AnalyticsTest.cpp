/*
 * Checks that a progression event becomes one log line and one call to the observer, with the same
 * values in both. The fixture attaches a memory log sink and an observer around each test, and
 * both collect into its fields. The table test sends each event through the overload with or
 * without a score, then compares the two records. A separate test covers start-up and a removed
 * observer.
 */
#include "platform/android/Analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/CaseName.h"

namespace {

class AnalyticsEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Log::AddSink(log);
        Analytics::SetObserver(
            [this](const ProgressionEvent& event) { observed.push_back(event); });
    }
    // The observer captures this fixture, so it has to be removed before the fixture is destroyed;
    // a later event would otherwise write into a dead vector.
    void TearDown() override {
        Analytics::SetObserver(nullptr);
        Log::RemoveSink(log);
    }

    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::vector<ProgressionEvent> observed;
};

struct EventCase {
    ProgressionStatus status;
    const char* progression01;
    const char* progression02;
    // Empty means the event has no score, which differs from a score of 0.
    std::optional<int> score;
    const char* line;
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.line; }

class AnalyticsEvent : public AnalyticsEvents, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEvent, IsLoggedThenToldToTheObserver) {
    const EventCase& c = GetParam();
    // Tests for presence, not value: a score of 0 still takes the overload with a score, and its
    // line ends in 0.
    if (c.score) {
        Analytics::NewProgressionEvent(c.status, c.progression01, c.progression02, *c.score);
    } else {
        Analytics::NewProgressionEvent(c.status, c.progression01, c.progression02);
    }
    EXPECT_EQ(log->lines, std::vector<std::string>{c.line});
    // Stops the test here if nothing arrived, because the lines below read observed[0].
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].status, c.status);
    EXPECT_EQ(observed[0].progression01, c.progression01);
    EXPECT_EQ(observed[0].progression02, c.progression02);
    EXPECT_EQ(observed[0].score, c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnalyticsEvent,
    ::testing::Values(EventCase{ProgressionStatus::Start, "Level01", "FirstStep", std::nullopt,
                                "analytics: Start Level01 FirstStep"},
                      EventCase{ProgressionStatus::Complete, "Level01", "SecondStep", 200,
                                "analytics: Complete Level01 SecondStep 200"},
                      EventCase{ProgressionStatus::Fail, "Level03", "TenthStep", 0,
                                "analytics: Fail Level03 TenthStep 0"},
                      EventCase{ProgressionStatus::Complete, "Level02", "ThirdStep", -5,
                                "analytics: Complete Level02 ThirdStep -5"}),
    PrintedCaseName());

TEST_F(AnalyticsEvents, StartingLogsOnceAndAfterTheObserverGoesEventsOnlyLog) {
    Analytics::Initialize();
    EXPECT_EQ(log->lines, std::vector<std::string>{"analytics: started"});
    EXPECT_TRUE(observed.empty()) << "starting is not a progression event";
    Analytics::SetObserver(nullptr);
    // Sent with the observer gone: the line must still appear in the log while observed stays
    // empty.
    Analytics::NewProgressionEvent(ProgressionStatus::Start, "Level01", "FirstStep");
    EXPECT_TRUE(log->Contains("analytics: Start Level01 FirstStep"));
    EXPECT_TRUE(observed.empty());
}

}  // namespace
