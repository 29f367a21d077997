/*
 * Checks the JSON form of the saved player record: the exact text written, its reading back, and
 * the input for which GameDataFromJson must give no record. Amounts are Decimals built from text
 * or floats, so a round trip must preserve their scale as well as their value. The reader is
 * lenient about member order, spacing and unknown members, but strict about JSON grammar, about
 * the three required members and about plain number notation. The bad-input tables share TextCase,
 * and the tests expect an empty optional, so an exception from the reader fails them too.
 */
#include "levels/GameData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/CaseName.h"

// Lets failures of the round-trip table show the record rather than its bytes.
static void PrintTo(const GameData& data, std::ostream* out) { *out << ToJson(data); }

namespace {

// Takes text rather than numbers so that a case can set the scale, as in "4.000", and go beyond
// what a double holds.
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

// Money goes from 80 to 92.5, then through 92.6 to 92.8. FromFloat turns 0.1f and 0.2f into
// exactly 0.1 and 0.2 before they are added, so no binary remainder reaches the text.
TEST(GameDataJson, EarnedMoneyIsWrittenExactly) {
    GameData data = DefaultGameData();
    data.player.Money += Decimal::FromFloat(12.5f);
    EXPECT_EQ(ToJson(data), R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":92.5}})");
    data.player.Money += Decimal::FromFloat(0.1f);
    data.player.Money += Decimal::FromFloat(0.2f);
    EXPECT_EQ(ToJson(data), R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":92.8}})");
}

class GameDataRoundTrip : public ::testing::TestWithParam<GameData> {};

// Decimals of different scale compare equal, so 1.50 read back as 1.5 could pass the comparison of
// records; comparing the text again catches it.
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
                      Record("0.0000000000000000000000000001", "0.10", "-9223372036854775809")),
    // Named from the record's own text: other files print records too, and the printer the linker
    // keeps for GameData may be one that does not see the PrintTo above.
    [](const ::testing::TestParamInfo<GameData>& info) {
        // gtest needs a distinct name for each case, so a record added to the table must have a
        // text that still differs from the others after TestNameOf.
        return PrintedCaseName::TestNameOf(ToJson(info.param));
    });

// The decoys test nesting: the "player" inside the version array and the "Speed" inside Extra must
// not be taken for the record's own. The scale of 80.00 survives the reading.
TEST(GameDataJson, ReaderAcceptsAnyMemberOrderSpacingAndExtraMembers) {
    const auto read = GameDataFromJson(R"( { "version" : [1, {"player": 2}],
        "player" : { "Money" : 80.00, "Extra" : {"Speed": "x"}, "Speed" : 4, "TurnSpeed" : 1.5 } }
    )");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->player.Money.ToString(), "80.00");
    EXPECT_EQ(read->player.Speed.ToString(), "4");
    EXPECT_EQ(read->player.TurnSpeed.ToString(), "1.5");
}

struct TextCase {
    const char* name;
    const char* text;
};

// Shows the text that was read; the name goes into the test's name instead.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.text; }

class GameDataBadText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GameDataBadText, GivesNoRecord) {
    EXPECT_FALSE(GameDataFromJson(GetParam().text).has_value());
}

// None of these is valid JSON. WordsAfter and SecondObject begin with a complete record, so the
// reader must look past it to the end of the input. LeadingZero has to be caught by the JSON
// grammar, as Decimal::FromString itself accepts leading zeros. The byte 0xff never occurs in
// UTF-8, and it spoils the text even in the name of an extra member; that case uses a plain
// literal because raw strings do not process escapes.
INSTANTIATE_TEST_SUITE_P(
    NotJson, GameDataBadText,
    ::testing::Values(
        TextCase{"Empty", ""}, TextCase{"Words", "not json"}, TextCase{"OpenBrace", "{"},
        TextCase{"UnclosedRecord", R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80})"},
        TextCase{"WordsAfter", R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}} x)"},
        TextCase{"SecondObject", R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}}{})"},
        TextCase{"TrailingComma", R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80,}})"},
        TextCase{"LeadingZero", R"({"player":{"TurnSpeed":01.5,"Speed":4,"Money":80}})"},
        TextCase{"NoDigitBeforePoint", R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":.5}})"},
        TextCase{"BadUtf8InAName",
                 "{\"player\":{\"TurnSpeed\":1.5,\"Speed\":4,\"Money\":80,\"\xff\":1}}"}),
    CaseName());

// These are valid JSON of the wrong shape. Names are case-sensitive, the player must be an object
// directly under the root, and no missing member gets a default. In the last three a second
// "player" follows a good one, whose values must not survive.
INSTANTIATE_TEST_SUITE_P(
    WrongShape, GameDataBadText,
    ::testing::Values(
        TextCase{"Null", "null"}, TextCase{"Number", "5"}, TextCase{"String", R"("text")"},
        TextCase{"EmptyArray", "[]"},
        TextCase{"RecordInAnArray", R"([{"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}}])"},
        TextCase{"EmptyObject", "{}"}, TextCase{"PlayerNumber", R"({"player":5})"},
        TextCase{"PlayerNull", R"({"player":null})"},
        TextCase{"PlayerArray", R"({"player":[1.5,4,80]})"},
        TextCase{"PlayerEmpty", R"({"player":{}})"},
        TextCase{"CapitalPlayer", R"({"Player":{"TurnSpeed":1.5,"Speed":4,"Money":80}})"},
        TextCase{"RecordOneLevelDown",
                 R"({"data":{"player":{"TurnSpeed":1.5,"Speed":4,"Money":80}}})"},
        TextCase{"NoMoney", R"({"player":{"TurnSpeed":1.5,"Speed":4}})"},
        TextCase{"NoSpeed", R"({"player":{"TurnSpeed":1.5,"Money":80}})"},
        TextCase{"NoTurnSpeed", R"({"player":{"Speed":4,"Money":80}})"},
        TextCase{"LowerCaseMoney", R"({"player":{"TurnSpeed":1.5,"Speed":4,"money":80}})"},
        TextCase{"PlayerThenNumber",
                 R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80},"player":1})"},
        TextCase{"PlayerThenNull",
                 R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80},"player":null})"},
        TextCase{"PlayerThenArray",
                 R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80},"player":[]})"}),
    CaseName());

// A member read later replaces an earlier one, as for any JSON object, so a bad amount after a
// good one still spoils the record.
class GameDataBadAmount : public ::testing::TestWithParam<TextCase> {};

// Tries the bad amount as the only Money, as a second Money after a good one, and as a second
// TurnSpeed, so that a value stored earlier cannot hide the failure.
TEST_P(GameDataBadAmount, GivesNoRecordAloneOrAfterAGoodValue) {
    const std::string bad = GetParam().text;
    for (const std::string& text :
         {R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":)" + bad + "}}",
          R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":80,"Money":)" + bad + "}}",
          R"({"player":{"TurnSpeed":1.5,"TurnSpeed":)" + bad + R"(,"Speed":4,"Money":80}})"}) {
        EXPECT_FALSE(GameDataFromJson(text).has_value()) << text;
    }
}

// Exponents are legal JSON but not Decimal's plain notation, so even 1.5E0, which equals 1.5, is
// refused. The amounts of 2^96 are one past the limit on either side, and the last case has one
// fractional digit too many.
INSTANTIATE_TEST_SUITE_P(
    Table, GameDataBadAmount,
    ::testing::Values(TextCase{"String", R"("80")"}, TextCase{"True", "true"},
                      TextCase{"Null", "null"}, TextCase{"Array", "[80]"},
                      TextCase{"Object", R"({"value":80})"}, TextCase{"EmptyObject", "{}"},
                      TextCase{"Exponent", "1e5"}, TextCase{"CapitalExponent", "1.5E0"},
                      TextCase{"NegativeExponent", "-1e-2"}, TextCase{"PastADouble", "1e400"},
                      TextCase{"TwoToThe96", "79228162514264337593543950336"},
                      TextCase{"MinusTwoToThe96", "-79228162514264337593543950336"},
                      TextCase{"TwentyNineDigits", "1.00000000000000000000000000000"}),
    CaseName());

}  // namespace
