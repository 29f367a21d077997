/*
 * Pins down Decimal, a signed number whose digits fit in 96 bits with up to 28 fractional places.
 * Most checks compare printed text, because == treats 1.50 and 1.5 as equal while ToString shows
 * the scale. Values come in through FromFloat, FromString or integers, and the sum and order tests
 * build theirs with FromString, so a parsing failure shows up there as well. Malformed input and
 * input out of range are told apart by exception type: std::invalid_argument for the first,
 * std::overflow_error for the second.
 */
#include "levels/Decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "support/CaseName.h"

namespace {

// Held as text because the value is beyond uint64_t; it serves both as input to parse and as
// expected output.
const char* const kMax = "79228162514264337593543950335";  // 2^96 - 1

// The text fixes the scale as well as the value: D("1.50") carries two fractional places, D("1.5")
// one.
Decimal D(const char* text) { return Decimal::FromString(text); }

// ---- FromFloat ----

struct FloatCase {
    // The literal is already rounded to the nearest float before FromFloat sees it: 1234567.8f
    // holds 1234567.75, and 123456789.0f holds 123456792.
    float value;
    const char* text;
};
// The float in the fewest digits that read back as it, so close floats print apart.
std::ostream& operator<<(std::ostream& out, const FloatCase& c) {
    char digits[32];
    // to_chars writes no terminating null, so the text is bounded by end.ptr. The shortest form of
    // a float fits well within 32 characters.
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, c.value);
    return out << std::string_view(digits, end.ptr) << " -> " << c.text;
}

class DecimalFromFloat : public ::testing::TestWithParam<FloatCase> {};

// Compares text, since a Decimal comparison could not tell "4" from "4.0" and would miss trailing
// zeros.
TEST_P(DecimalFromFloat, RoundsToSevenSignificantDigitsWithoutTrailingZeros) {
    EXPECT_EQ(Decimal::FromFloat(GetParam().value).ToString(), GetParam().text);
}

// A tie worked through: 1234567.5 has the digits 1234567|5, and the odd 7 goes up to give 1234568,
// while 1234568|5 stays at the even 8. At the small end the unit is 1e-28: 1.2345678e-23 has room
// for only six digits, 6e-29 is 0.6 of a unit and becomes one, and 3e-29 is 0.3 and becomes zero,
// which prints without a sign even when the float was negative.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalFromFloat,
    ::testing::Values(FloatCase{1.5f, "1.5"}, FloatCase{0.1f, "0.1"}, FloatCase{0.3f, "0.3"},
                      FloatCase{4.0f, "4"}, FloatCase{100.0f, "100"}, FloatCase{0.125f, "0.125"},
                      FloatCase{-2.5f, "-2.5"}, FloatCase{0.0f, "0"}, FloatCase{-0.0f, "0"},
                      FloatCase{1234567.8f, "1234568"},
                      // Exact ties at the eighth digit go to the even seventh digit.
                      FloatCase{1234567.5f, "1234568"}, FloatCase{1234568.5f, "1234568"},
                      FloatCase{9999999.5f, "10000000"},
                      // Digits beyond the seventh become zeros of the integer, never a fraction.
                      FloatCase{123456789.0f, "123456800"}, FloatCase{16777216.0f, "16777220"},
                      FloatCase{1e20f, "100000000000000000000"},
                      // 2^96 itself rounds to seven digits below the 96-bit limit.
                      FloatCase{79228162514264337593543950336.0f, "79228160000000000000000000000"},
                      FloatCase{1e-10f, "0.0000000001"}, FloatCase{-3.25e-7f, "-0.000000325"},
                      FloatCase{1e-25f, "0.0000000000000000000000001"},
                      // Seven digits would pass the 28th fractional place: rounded there instead.
                      FloatCase{1.2345678e-23f, "0.0000000000000000000000123457"},
                      FloatCase{6e-29f, "0.0000000000000000000000000001"}, FloatCase{3e-29f, "0"},
                      FloatCase{-3e-29f, "0"}, FloatCase{1e-40f, "0"}),
    PrintedCaseName());

// NaN and the infinities are invalid arguments, not overflows. Neither exception type derives from
// the other, so a handler for one does not catch the other.
TEST(DecimalFromFloatErrors, RejectsNonFiniteValues) {
    for (float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(Decimal::FromFloat(value), std::invalid_argument) << value;
    }
}

TEST(DecimalFromFloatErrors, RejectsMagnitudesBeyond96Bits) {
    // The float just above 2^96 rounds to 7.922817e28, past 2^96 - 1.
    const float aboveLimit = std::nextafter(79228162514264337593543950336.0f, INFINITY);
    for (float value :
         {aboveLimit, -aboveLimit, 1e29f, -1e30f, std::numeric_limits<float>::max()}) {
        EXPECT_THROW(Decimal::FromFloat(value), std::overflow_error) << value;
    }
}

// ---- Integers, ToString, FromString ----

TEST(DecimalText, IntegersConvertExactly) {
    EXPECT_EQ(Decimal(80).ToString(), "80");
    EXPECT_EQ(Decimal(-7).ToString(), "-7");
    // The magnitude of the int64_t minimum is 2^63, which int64_t cannot hold, so it must not be
    // negated in that type. The uint64_t maximum below would turn into -1 if it passed through a
    // signed type.
    EXPECT_EQ(Decimal(std::numeric_limits<int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal::MaxValue().ToString(), kMax);
}

// Zero has no sign but keeps its scale: "-0.00" prints two places, and -1.5 + 1.5 prints the one
// place of its operands. IsNegative is checked too, so the sign must be gone from the value and
// not just hidden in print.
TEST(DecimalText, NegativeZeroPrintsWithoutSign) {
    EXPECT_EQ((-Decimal(0)).ToString(), "0");
    EXPECT_EQ(D("-0.00").ToString(), "0.00");
    EXPECT_EQ((D("-1.5") + D("1.5")).ToString(), "0.0");
    EXPECT_FALSE((-Decimal(0)).IsNegative());
}

class DecimalRoundTrip : public ::testing::TestWithParam<const char*> {};

// The input is its own expected output, so a case must already be in printed form; texts such as
// "007" or "-0" belong in the test after the table.
TEST_P(DecimalRoundTrip, ToStringWritesTheParsedScale) {
    EXPECT_EQ(D(GetParam()).ToString(), GetParam());
}

// Apart from the ends of the range and the largest scale, 28, the table holds 2^32 and 2^64, the
// first values that need a second 32-bit and a second 64-bit word.
INSTANTIATE_TEST_SUITE_P(Table, DecimalRoundTrip,
                         ::testing::Values("0", "1.50", "0.00", "-0.05", "92.5", "-12.345", kMax,
                                           "-79228162514264337593543950335",
                                           "7.9228162514264337593543950335",
                                           "0.0000000000000000000000000001", "4294967296",
                                           "18446744073709551616"),
                         PrintedCaseName());

// Only zeros in front are dropped. The zero at the end of "00.10" is part of the scale and stays.
TEST(DecimalText, FromStringKeepsLeadingZerosOutOfTheValue) {
    EXPECT_EQ(D("007").ToString(), "7");
    EXPECT_EQ(D("00.10").ToString(), "0.10");
    EXPECT_EQ(D("-0").ToString(), "0");
}

// Malformed text takes precedence over size: the last case has too many digits for 96 bits, yet
// its final x makes it invalid rather than an overflow. Likewise a 29th fractional digit is
// refused, not rounded away, even when it is zero. Digits are ASCII only, so the Arabic-Indic one
// is refused.
TEST(DecimalText, FromStringRejectsAnythingButPlainNotation) {
    for (const char* text : {"",
                             "-",
                             "+1",
                             "1.",
                             ".5",
                             "-.5",
                             "1e5",
                             "1E5",
                             "1.5e-3",
                             " 1",
                             "1 ",
                             "--1",
                             "1.2.3",
                             "0x10",
                             "1,5",
                             "abc",
                             "١",
                             "inf",
                             "NaN",
                             "1.00000000000000000000000000000",  // 29 fractional digits
                             "99999999999999999999999999999999x"}) {
        EXPECT_THROW(D(text), std::invalid_argument) << '"' << text << '"';
    }
}

// The limit applies to the digits with the point taken out: 7.9228162514264337593543950336 is a
// small number with a permitted scale, but its digits make 2^96, one too many.
TEST(DecimalText, FromStringRejectsDigitsBeyond96Bits) {
    for (const char* text :
         {"79228162514264337593543950336", "-79228162514264337593543950336",
          "7.9228162514264337593543950336", "100000000000000000000000000000000000000000000"}) {
        EXPECT_THROW(D(text), std::overflow_error) << text;
    }
}

// 92.5 and -0.25 are sums of powers of two, so they must convert exactly. 0.1 and 2^96 - 1 have no
// exact double, so those checks allow a few units in the last place.
TEST(DecimalText, ToDoubleIsNearTheValue) {
    EXPECT_EQ(D("92.5").ToDouble(), 92.5);
    EXPECT_EQ(D("-0.25").ToDouble(), -0.25);
    EXPECT_DOUBLE_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_DOUBLE_EQ(Decimal::MaxValue().ToDouble(), 79228162514264337593543950335.0);
}

// ---- Addition ----

struct SumCase {
    const char* a;
    const char* b;
    const char* sum;
};
std::ostream& operator<<(std::ostream& out, const SumCase& c) {
    return out << c.a << " + " << c.b << " = " << c.sum;
}

class DecimalAddition : public ::testing::TestWithParam<SumCase> {};

// Each case runs as a + b, b + a and +=, which must agree in scale as well as value. When the
// digits do not fit, one or more are dropped: 7.9228162514264337593543950335 + 1 needs 8.92e28 at
// scale 28, so the final 5 goes, and that tie turns the odd 3 before it into 4.
TEST_P(DecimalAddition, IsExactAtTheLargerScale) {
    const SumCase& c = GetParam();
    EXPECT_EQ((D(c.a) + D(c.b)).ToString(), c.sum);
    EXPECT_EQ((D(c.b) + D(c.a)).ToString(), c.sum);
    Decimal accumulated = D(c.a);
    accumulated += D(c.b);
    EXPECT_EQ(accumulated.ToString(), c.sum);
}

// Covers carries and borrows across 32 and 64 bits, and sums such as 9.99 + 0.01, which keeps its
// two places as 10.00.
INSTANTIATE_TEST_SUITE_P(
    Exact, DecimalAddition,
    ::testing::Values(
        SumCase{"1.5", "0.25", "1.75"}, SumCase{"0.1", "0.2", "0.3"}, SumCase{"80", "12.5", "92.5"},
        SumCase{"9.99", "0.01", "10.00"}, SumCase{"4294967295", "1", "4294967296"},
        SumCase{"18446744073709551615", "1", "18446744073709551616"},
        SumCase{"1.5", "-2.25", "-0.75"}, SumCase{"-1.5", "-0.5", "-2.0"},
        SumCase{"0.5", "-0.25", "0.25"},
        SumCase{"18446744073709551616", "-1", "18446744073709551615"}, SumCase{kMax, "0", kMax},
        SumCase{kMax, "-1", "79228162514264337593543950334"},
        SumCase{"-79228162514264337593543950334", "-1", "-79228162514264337593543950335"}),
    PrintedCaseName());

// The exact sum does not fit 96 bits at the larger scale: fractional digits drop, half to even.
INSTANTIATE_TEST_SUITE_P(
    Rounded, DecimalAddition,
    ::testing::Values(
        SumCase{kMax, "0.4", kMax}, SumCase{kMax, "-0.5", "79228162514264337593543950334"},
        SumCase{"79228162514264337593543950334", "0.5", "79228162514264337593543950334"},
        SumCase{"79228162514264337593543950333", "0.5", "79228162514264337593543950334"},
        // A non-zero digit below the tie rounds up, not to even.
        SumCase{"79228162514264337593543950334", "0.5000000000000000000000000001", kMax},
        SumCase{kMax, "0.0000000000000000000000000001", kMax},
        SumCase{"7.9228162514264337593543950335", "1", "8.922816251426433759354395034"},
        SumCase{"-7.9228162514264337593543950335", "-1", "-8.922816251426433759354395034"}),
    PrintedCaseName());

// Integers cannot shed digits to fit, so these sums throw. The negative side has the same limit as
// the positive one.
TEST(DecimalAdditionLimit, ThrowsWhenTheIntegerDoesNotFit96Bits) {
    const Decimal max = Decimal::MaxValue();
    EXPECT_THROW(max + 1, std::overflow_error);
    EXPECT_THROW(max + D("0.5"), std::overflow_error);  // rounds up to 2^96
    EXPECT_THROW(-max + -1, std::overflow_error);
    EXPECT_THROW(max - -1, std::overflow_error);
    Decimal accumulated = max;
    EXPECT_THROW(accumulated += max, std::overflow_error);
    // A += that throws must leave its target as it was.
    EXPECT_EQ(accumulated, max);
}

TEST(DecimalAdditionLimit, SubtractionAndNegation) {
    EXPECT_EQ((D("1.5") - D("0.25")).ToString(), "1.25");
    EXPECT_EQ((D("0.25") - D("1.5")).ToString(), "-1.25");
    EXPECT_EQ((-D("2.50")).ToString(), "-2.50");
    // Relies on the implicit conversion from int, as do max + 1 above and the integer comparisons
    // below.
    Decimal money = 80;
    money -= D("0.01");
    EXPECT_EQ(money.ToString(), "79.99");
}

// ---- Comparison ----

struct OrderCase {
    const char* a;
    const char* b;
    std::strong_ordering order;
};
std::ostream& operator<<(std::ostream& out, const OrderCase& c) {
    return out << c.a << " vs " << c.b;
}

class DecimalOrder : public ::testing::TestWithParam<OrderCase> {};

// The second check swaps the operands and expects the reverse ordering, which 0 <=> order yields.
// Equality is checked separately because C++20 does not derive a hand-written == from <=>.
// EXPECT_TRUE is used since std::strong_ordering cannot be streamed.
TEST_P(DecimalOrder, ComparesByValueNotByScale) {
    const OrderCase& c = GetParam();
    EXPECT_TRUE((D(c.a) <=> D(c.b)) == c.order);
    EXPECT_TRUE((D(c.b) <=> D(c.a)) == (0 <=> (D(c.a) <=> D(c.b))));
    EXPECT_EQ(D(c.a) == D(c.b), c.order == std::strong_ordering::equal);
}

// Raw digits would mislead here: 0.1 and 0.09 have the digits 1 and 9 but the opposite order.
// Bringing 2^96 - 1 to scale 28 would need far more than 96 bits, so that pair must be compared
// without overflow.
INSTANTIATE_TEST_SUITE_P(Table, DecimalOrder,
                         ::testing::Values(OrderCase{"1.50", "1.5", std::strong_ordering::equal},
                                           OrderCase{"80", "80.0000", std::strong_ordering::equal},
                                           OrderCase{"0", "-0.00", std::strong_ordering::equal},
                                           OrderCase{"-1", "0.5", std::strong_ordering::less},
                                           OrderCase{"-2", "-1.5", std::strong_ordering::less},
                                           OrderCase{"0.1", "0.09", std::strong_ordering::greater},
                                           OrderCase{"1", "1.0000000000000000000000000001",
                                                     std::strong_ordering::less},
                                           OrderCase{kMax, "7.9228162514264337593543950335",
                                                     std::strong_ordering::greater},
                                           OrderCase{"-79228162514264337593543950335", "-1",
                                                     std::strong_ordering::less}),
                         PrintedCaseName());

TEST(DecimalOrderWithIntegers, IntegersCompareAsDecimals) {
    EXPECT_EQ(D("80.00"), 80);
    EXPECT_LT(D("79.99"), 80);
    EXPECT_GT(Decimal::FromFloat(1.5f), 1);
}

}  // namespace
