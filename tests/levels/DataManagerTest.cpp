/*
 * Covers the progress marks and the saved record that DataManager keeps in the settings store.
 * Marks are integers under string keys: absent means not visited, 1 revealed and 0 used up, and
 * DoOnce acts on that value. An object's key is built from its root's name and its own. The record
 * is loaded when a DataManager component is added and written only through UpdateData, so the
 * tests add a second component to stand for the next start.
 */
#include "levels/DataManager.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/NameCode.h"
#include "levels/DeleteSingleData.h"
#include "support/EngineFixture.h"

namespace {

struct DoOnceCase {
    const char* name;
    int stored;  // -2: absent
    bool expectedArgument;
    int storedAfter;
};

void PrintTo(const DoOnceCase& c, std::ostream* out) { *out << c.name; }

class DoOnceRevealed : public EngineFixture, public ::testing::WithParamInterface<DoOnceCase> {};

TEST_P(DoOnceRevealed, MarksAndShowsOnTheFirstVisitOnly) {
    const std::string key = "Level02Chair1";
    // -2 is only the table's sign for an absent key and is never stored.
    if (GetParam().stored != -2) DataManager::SetKey(key, GetParam().stored);
    int calls = 0;
    // Starts as the opposite of the expected value, so a callback that is not run cannot pass by
    // chance.
    bool argument = !GetParam().expectedArgument;
    DataManager::DoOnce(key, [&](bool show) {
        ++calls;
        argument = show;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(argument, GetParam().expectedArgument);
    EXPECT_EQ(DataManager::GetKey(key, -1), GetParam().storedAfter);
    EXPECT_FALSE(log->Contains("DoOnce" + key)) << "only the first-time form logs";
}

// Absent becomes 1 and shows; 1 shows again and stays; 0 hides and stays 0, so a used-up object
// does not come back.
INSTANTIATE_TEST_SUITE_P(Table, DoOnceRevealed,
                         ::testing::Values(DoOnceCase{"Absent", -2, true, 1},
                                           DoOnceCase{"Revealed", 1, true, 1},
                                           DoOnceCase{"UsedUp", 0, false, 0}),
                         [](const ::testing::TestParamInfo<DoOnceCase>& info) {
                             return std::string(info.param.name);
                         });

using DataManagerTest = EngineFixture;

TEST_F(DataManagerTest, FirstTimeActionRunsAndLogsOnlyOnce) {
    int calls = 0;
    DataManager::DoOnce("Level01FirstStep", [&] { ++calls; });
    DataManager::DoOnce("Level01FirstStep", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // Compares whole lines, so this counts exactly one message although DoOnce was called twice.
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), "DoOnceLevel01FirstStep"), 1);
    EXPECT_EQ(DataManager::GetKey("Level01FirstStep", -1), 1);
}

TEST_F(DataManagerTest, AFreshStoreReadsTheDefaults) {
    EXPECT_EQ(DataManager::GetKey(NameCode::LevelNum, 1), 1);
    EXPECT_EQ(DataManager::GetKey(NameCode::TotalMoney, 0), 0);
    EXPECT_EQ(DataManager::GetKey(NameCode::PreSound, 1), 1);
    EXPECT_EQ(DataManager::GetKey("Level01Chair1", -1), -1);
    EXPECT_EQ(DataManager::GetFloatKey("Speed"), -1.0f);
    DataManager::SetFloatKey("Speed", 2.5f);
    // The value set under "Speed" is found under "MainSpeed", so the same name in another scene is
    // a separate value.
    EXPECT_EQ(engine->settings().GetFloat("MainSpeed", 0), 2.5f)
        << "float keys carry the scene's name";
}

TEST_F(DataManagerTest, ObjectKeysUseTheFirstSevenLettersOfTheRoot) {
    GameObject* level = engine->scene.CreateObject("Level02");
    GameObject* area = engine->scene.CreateObject("Area", level->transform());
    GameObject* chair = engine->scene.CreateObject("Chair1", area->transform());
    // Objects in between, such as Area, do not enter the key, so two objects of one name under the
    // same root share it.
    EXPECT_EQ(DataManager::ObjectKey(*chair), "Level02Chair1");
    // The root is its own root, so its name appears twice.
    EXPECT_EQ(DataManager::ObjectKey(*level), "Level02Level02");
    GameObject* shortRoot = engine->scene.CreateObject("Lvl");
    EXPECT_EQ(DataManager::ObjectKey(*engine->scene.CreateObject("Gate", shortRoot->transform())),
              "LvlGate");

    DataManager::SetKey("Level02Chair1", 1);
    DataManager::SetKey("Level02Chair1" + NameCode::UnLock_CurrentNeedMoney, 40);
    // Takes the object's mark and its remaining cost together; a cost left behind would be read
    // again after the mark is gone.
    chair->AddComponent<DeleteSingleData>()->DeleteData();
    EXPECT_FALSE(engine->settings().HasKey("Level02Chair1"));
    EXPECT_FALSE(engine->settings().HasKey("Level02Chair1CurrentNeedMoney"));
}

TEST_F(DataManagerTest, TheRecordIsSavedExactlyAndRestoredAtTheNextStart) {
    engine->scene.CreateObject("data")->AddComponent<DataManager>();
    ASSERT_TRUE(DataManager::gameData());
    EXPECT_EQ(*DataManager::gameData(), DefaultGameData());
    EXPECT_FALSE(engine->settings().HasKey(NameCode::PreData))
        << "the default record is not written at start";

    GameData richer = DefaultGameData();
    // The default holds 80, so the sum is 92.5; the text below shows that the decimal is stored
    // without rounding noise.
    richer.player.Money = richer.player.Money + Decimal::FromString("12.5");
    DataManager::UpdateData(richer);
    EXPECT_EQ(engine->settings().GetString(NameCode::PreData, ""),
              R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":92.5}})");

    // Drops the copy in memory, so the record compared below has to come from the store.
    DataManager::gameData().reset();
    engine->scene.CreateObject("data again")->AddComponent<DataManager>();
    EXPECT_EQ(*DataManager::gameData(), richer);
}

TEST_F(DataManagerTest, AnUnreadableRecordFallsBackToTheDefaultWithOneLine) {
    // The text breaks off after the brace, so parsing fails and loading has to carry on without
    // it.
    engine->settings().SetString(NameCode::PreData, "{not json");
    engine->scene.CreateObject("data")->AddComponent<DataManager>();
    EXPECT_EQ(*DataManager::gameData(), DefaultGameData());
    EXPECT_TRUE(log->Contains(
        "The saved record under \"Data\" could not be read; the default record is used"));
    EXPECT_EQ(engine->settings().GetString(NameCode::PreData, ""), "{not json")
        << "nothing stored is overwritten";
}

}  // namespace
