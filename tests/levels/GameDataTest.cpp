#include "levels/GameData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Lets failures of the round-trip table show the record rather than its bytes.
static void PrintTo(const GameData& data, std::ostream* out) { *out << ToJson(data); }

namespace {

GameData Record(const char* turnSpeed, const char* speed, const char* money) {
    GameData data;
    data.player.TurnSpeed = Decimal::FromString(turnSpeed);
    data.player.Speed = Decimal::FromString(speed);
    data.player.Money = Decimal::FromString(money);
    return data;
}

TEST(GameDataJson, DefaultRecordListsDerivedMemberFirstWithoutSpaces) {
    EXPECT_EQ(ToJson(DefaultGameData()), R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}})");
}

TEST(GameDataJson, EarnedMoneyIsWrittenExactly) {
    GameData data = DefaultGameData();
    data.player.Money += Decimal::FromFloat(12.5f);
    EXPECT_EQ(ToJson(data), R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":92.5}})");
    data.player.Money += Decimal::FromFloat(0.1f);
    data.player.Money += Decimal::FromFloat(0.2f);
    EXPECT_EQ(ToJson(data), R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":92.8}})");
}

class GameDataRoundTrip : public ::testing::TestWithParam<GameData> {};

TEST_P(GameDataRoundTrip, ReadsBackTheSameTextAndScales) {
    const std::string text = ToJson(GetParam());
    const std::optional<GameData> read = GameDataFromJson(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, GetParam());
    EXPECT_EQ(ToJson(*read), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameDataRoundTrip,
    ::testing::Values(DefaultGameData(), Record("1.50", "4.000", "92.5"),
                      Record("-0.25", "0", "-80"),
                      // Beyond a double's precision and beyond 64 bits.
                      Record("7.9228162514264337593543950335", "18446744073709551616",
                             "79228162514264337593543950335"),
                      Record("0.0000000000000000000000000001", "0.10", "-9223372036854775809")));

TEST(GameDataJson, ReaderAcceptsAnyMemberOrderSpacingAndExtraMembers) {
    const auto read = GameDataFromJson(R"( { "version" : [1, {"player": 2}],
        "player" : { "Money" : 80.00, "Extra" : {"Speed": "x"}, "Speed" : 4, "TurnSpeed" : 1.5 } }
    )");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->player.Money.ToString(), "80.00");
    EXPECT_EQ(read->player.Speed.ToString(), "4");
    EXPECT_EQ(read->player.TurnSpeed.ToString(), "1.5");
}

class GameDataBadText : public ::testing::TestWithParam<const char*> {};

TEST_P(GameDataBadText, GivesNoRecord) { EXPECT_FALSE(GameDataFromJson(GetParam()).has_value()); }

INSTANTIATE_TEST_SUITE_P(
    NotJson, GameDataBadText,
    ::testing::Values("", "not json", "{", R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}} x)",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}}{})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80,}})",
                      R"({"player":{"TurnSpeed":01.5,"Speed":4,"Money":80}})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":.5}})",
                      "{\"player\":{\"TurnSpeed\":1.5,\"Speed\":4,\"Money\":80,\"\xff\":1}}"));

INSTANTIATE_TEST_SUITE_P(
    WrongShape, GameDataBadText,
    ::testing::Values("null", "5", R"("text")", "[]",
                      R"([{"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}}])", "{}",
                      R"({"player":5})", R"({"player":null})", R"({"player":[1.5,4,80]})",
                      R"({"player":{}})", R"({"Player":{"TurnSpeed":1.5,"Speed":4,"Money":80}})",
                      R"({"data":{"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}}})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4}})",
                      R"({"player":{"TurnSpeed":1.5,"Money":80}})",
                      R"({"player":{"Speed":4,"Money":80}})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"money":80}})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80},"player":1})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80},"player":null})",
                      R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80},"player":[]})"));

// A member read later replaces an earlier one, as for any JSON object, so a bad amount after a
// good one still spoils the record.
class GameDataBadAmount : public ::testing::TestWithParam<const char*> {};

TEST_P(GameDataBadAmount, GivesNoRecordAloneOrAfterAGoodValue) {
    const std::string bad = GetParam();
    for (const std::string& text :
         {R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":)" + bad + "}}",
          R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80,"Money":)" + bad + "}}",
          R"({"player":{"TurnSpeed":1.5,"TurnSpeed":)" + bad + R"(,"Speed":4,"Money":80}})"}) {
        EXPECT_FALSE(GameDataFromJson(text).has_value()) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GameDataBadAmount,
                         ::testing::Values(R"("80")", "true", "null", "[80]", R"({"value":80})",
                                           "{}", "1e5", "1.5E0", "-1e-2", "1e400",
                                           "79228162514264337593543950336",  // 2^96
                                           "-79228162514264337593543950336",
                                           "1.00000000000000000000000000000"));  // 29 digits

}  // namespace
