// Saved data that the game did not write the way it reads it: out-of-range numbers, a record that
// is not JSON, a value of the wrong type. The real game starts on such a database, plays, and must
// show a sane level and account, with one log line where a stored value was replaced.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "economy/GameManager.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "levels/GameData.h"
#include "levels/LevelManager.h"
#include "platform/core/Behaviour.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "ui/UIManager.h"

namespace {

// Adds nothing to Behaviour; it only gives the pickup coroutine in Pay an owner to run on.
class Payer final : public Behaviour {};

// The value keeps its stored type, so a case can put text, a float or a 64-bit integer where the
// game reads an int.
struct Stored {
    std::string key;
    SettingsStore::Value value;
};

struct StoredCase {
    const char* name;
    std::vector<Stored> stored;
    int payment;     // credited through a money pickup after the start; 0 for none
    bool nextLevel;  // the gate is paid after the start
    int levelNum;
    const char* level;  // the level template in play; empty: any
    const char* label;
    int money;
    const char* logLine;  // empty: no line expected
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

class StoredValuesFixture : public GameFixture {
protected:
    // Call it before Start: the entries have to be in the database when the game reads it, and the
    // store is destroyed on return. A fallback store fails the test, since the cases depend on the
    // data at this path.
    void Store(const std::vector<Stored>& entries) {
        SqliteSettingsStore store(data.path);
        ASSERT_FALSE(store.IsFallback());
        for (const Stored& entry : entries) store.Write(entry.key, entry.value);
    }
    // Starts the pickup as a coroutine and returns, so the caller has to run the game for a while
    // before it looks at the account.
    void Pay(int price) {
        Payer* payer = engine().scene.CreateObject("Payer")->AddComponent<Payer>();
        payer->StartCoroutine(
            GameManager::Instance()->PickMoney(payer->gameObject(), 1, false, price));
    }
    LevelManager& levels() { return *LevelManager::Instance(); }
    std::string Counter() { return UIManager::instance->money->text; }
};

class StoredValues : public StoredValuesFixture,
                     public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, TheGameStartsAndPlaysWithASaneLevelAndAccount) {
    const StoredCase& c = GetParam();
    Store(c.stored);
    Start();
    // The game runs on the stored values first, so the payment and the gate act on an account and
    // a level that are already loaded.
    RunFor(1.0);
    if (c.payment) Pay(c.payment);
    if (c.nextLevel) levels().NextLevel();
    RunFor(2.0);

    EXPECT_EQ(levels().LevelNum(), c.levelNum);
    ASSERT_NE(levels().CurrentLevel(), nullptr);
    EXPECT_TRUE(levels().CurrentLevel()->activeInHierarchy());
    // A case with an empty name accepts any template, as for the huge level numbers, where only
    // the number, the label and an active level are checked.
    if (*c.level) {
        EXPECT_EQ(levels().CurrentLevel()->name, c.level);
    }
    EXPECT_EQ(levels().levelNumText->text, c.label);
    // The account, the counter on screen and the stored value must agree. Where no money was ever
    // stored, the default 0 given to GetInt matches the expected 0.
    EXPECT_EQ(GameManager::Instance()->Money(), c.money);
    EXPECT_EQ(Counter(), std::to_string(c.money));
    EXPECT_EQ(engine().settings().GetInt(NameCode::TotalMoney, 0), c.money);
    ASSERT_TRUE(DataManager::gameData().has_value());
    // The log is searched only when the case names a line; an empty logLine leaves the log
    // unchecked.
    if (*c.logLine) {
        EXPECT_TRUE(log->Contains(c.logLine)) << "missing log line: " << c.logLine;
    }
}

using V = SettingsStore::Value;

// After the name, each row gives the stored values, the payment, the gate and then the expected
// results. One gate takes level 1000000000 to 1000000001, but INT_MAX stays where it is. A payment
// of 75 on stored money of -1 gives 75, not 74, because the account is set to 0 first; on INT_MAX
// - 10 it would overflow and stops at INT_MAX. Values that do not fit an int count as absent: 1 <<
// 40, the text "3" and the float 2.0 all give level 1, and the text "500" plus 75 gives 75. A
// broken record leaves the separately stored level 2 and money 40 in force.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredValues,
    ::testing::Values(
        StoredCase{"LevelMinusFive",
                   {{"LevelNum", V{int64_t{-5}}}},
                   0,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   0,
                   "The stored level number -5 is below 1; level 1 is played"},
        StoredCase{"LevelZero",
                   {{"LevelNum", V{int64_t{0}}}},
                   0,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   0,
                   "The stored level number 0 is below 1; level 1 is played"},
        StoredCase{"LevelBillion",
                   {{"LevelNum", V{int64_t{1000000000}}}},
                   0,
                   true,
                   1000000001,
                   "",
                   "Level 1000000001",
                   0,
                   ""},
        StoredCase{"LevelAtTheLimitStaysThere",
                   {{"LevelNum", V{int64_t{INT_MAX}}}},
                   0,
                   true,
                   INT_MAX,
                   "",
                   "Level 2147483647",
                   0,
                   ""},
        StoredCase{"LevelBeyond32Bits",
                   {{"LevelNum", V{int64_t{1} << 40}}},
                   0,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   0,
                   ""},
        StoredCase{"LevelAsText",
                   {{"LevelNum", V{std::string("3")}}},
                   0,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   0,
                   ""},
        StoredCase{
            "LevelAsFloat", {{"LevelNum", V{2.0}}}, 0, false, 1, "Level01", "Level 01", 0, ""},
        StoredCase{"MoneyMinusOneThenPaid",
                   {{"TotalMoney", V{int64_t{-1}}}},
                   75,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   75,
                   "The stored money -1 is negative; the account starts at 0"},
        StoredCase{"MoneyNearTheLimitThenPaid",
                   {{"TotalMoney", V{int64_t{INT_MAX - 10}}}},
                   75,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   INT_MAX,
                   ""},
        StoredCase{"MoneyAsText",
                   {{"TotalMoney", V{std::string("500")}}},
                   75,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   75,
                   ""},
        StoredCase{"RecordNotJson",
                   {{"Data", V{std::string("not json {")}},
                    {"LevelNum", V{int64_t{2}}},
                    {"TotalMoney", V{int64_t{40}}}},
                   0,
                   false,
                   2,
                   "Level02",
                   "Level 02",
                   40,
                   "The saved record under \"Data\" could not be read; the default record is used"},
        StoredCase{"RecordOfTheWrongType",
                   {{"Data", V{int64_t{7}}}},
                   0,
                   false,
                   1,
                   "Level01",
                   "Level 01",
                   0,
                   ""}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

using StoredRecord = StoredValuesFixture;

// The record that did not read back is replaced by the default one, which the next save keeps.
TEST_F(StoredRecord, ARecordThatIsNotJsonIsReplacedByTheDefault) {
    // This text opens like a real record and breaks off after the first key, whereas the table's
    // broken record is not JSON from its first character.
    Store({{"Data", V{std::string("{\"player\":")}}});
    Start();
    RunFor(0.5);
    ASSERT_TRUE(DataManager::gameData().has_value());
    // The replacement is already in memory after the start, before anything has been saved by this
    // test.
    EXPECT_EQ(*DataManager::gameData(), DefaultGameData());
    // Saves the record unchanged. The check then parses the text in the settings rather than
    // asking DataManager again, so it shows that the stored text was overwritten and not just
    // hidden by the copy in memory.
    DataManager::UpdateData(*DataManager::gameData());
    EXPECT_EQ(GameDataFromJson(engine().settings().GetString(NameCode::PreData, "")),
              DefaultGameData());
}

}  // namespace
