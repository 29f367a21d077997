// A level's opening step on the real Level01, started from what the folder holds.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/store/SqliteSettingsStore.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"

namespace {

struct OpeningCase {
    const char* name;
    std::map<std::string, int> stored;
    bool opensAgain;  // the step reveals its objects and stores their keys
};

void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }

class FirstStepOpening : public GameFixture, public ::testing::WithParamInterface<OpeningCase> {};

// A game killed between the step's mark and its reveals (as saved by older versions, which
// committed them one by one) left the mark alone: the level then never showed a station.
TEST_P(FirstStepOpening, RunsAgainOnlyWhenItsMarkIsSavedWithoutAnythingItReveals) {
    const OpeningCase& c = GetParam();
    {
        SqliteSettingsStore store(data.path);
        for (const auto& [key, value] : c.stored) store.SetInt(key, value);
    }
    Start();
    Frames(2);
    const bool opened = log->Contains("nextProcess：FirstStep (FirstStep)");
    EXPECT_EQ(opened, c.opensAgain);
    SqliteSettingsStore store(data.path);
    EXPECT_EQ(store.GetInt("Level01FirstStep", -1), 1);
    if (c.opensAgain) {
        EXPECT_EQ(store.GetInt("Level01Station01", -1), 1);
        EXPECT_TRUE(Object("Level01/Station01")->activeSelf());
    }
    for (const auto& [key, value] : c.stored)
        EXPECT_EQ(store.GetInt(key, -1), value) << key << " was saved before the start and stays";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstStepOpening,
    ::testing::Values(OpeningCase{"FreshFolder", {}, true},
                      OpeningCase{"MarkAlone", {{"Level01FirstStep", 1}}, true},
                      OpeningCase{"MarkWithAStationShown",
                                  {{"Level01FirstStep", 1}, {"Level01Station01", 1}},
                                  false},
                      OpeningCase{"MarkWithItsPadBought",
                                  {{"Level01FirstStep", 1}, {"Level01UnLock01", 0}},
                                  false}),
    CaseName());

}  // namespace
