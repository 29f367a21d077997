/*
 * Does decimal arithmetic on a 96-bit integer (low_ and high_), a sign and a scale; the value is
 * the integer divided by 10^scale. FromFloat and FromString build that form directly. Addition and
 * comparison bring both operands to a common scale in Wide, and FitTo96 rounds a sum back to 96
 * bits. Subtraction adds the negated operand, and equality goes through the ordering.
 */
#include "levels/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "platform/core/FloatChars.h"

namespace {

using u128 = unsigned __int128;

// The largest integer that low_ and high_ hold together, 79228162514264337593543950335.
constexpr u128 kMax96 = (u128{1} << 96) - 1;

u128 Combine(uint64_t low, uint32_t high) { return (u128{high} << 64) | low; }

// A u128 holds powers up to 10^38, and an exponent of 0 gives 1.
u128 PowerOfTen(int exponent) {
    u128 result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

// A magnitude brought to a common scale. A 96-bit integer times 10^28, doubled by an addition,
// needs 191 bits; six little-endian 32-bit words hold it.
struct Wide {
    std::array<uint32_t, 6> words{};

    static Wide From(uint64_t low, uint32_t high) {
        Wide wide;
        wide.words[0] = static_cast<uint32_t>(low);
        wide.words[1] = static_cast<uint32_t>(low >> 32);
        wide.words[2] = high;
        return wide;
    }

    bool FitsIn96() const { return words[3] == 0 && words[4] == 0 && words[5] == 0; }
    uint64_t Low() const { return (uint64_t{words[1]} << 32) | words[0]; }
    uint32_t High() const { return words[2]; }

    void Multiply(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& word : words) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64.
            const uint64_t product = uint64_t{word} * factor + carry;
            word = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
    }

    void MultiplyByPowerOfTen(int exponent) {
        // 10^9 is the largest power of ten that fits a 32-bit factor. An exponent of 20 becomes
        // two rounds of 10^9 and a final factor of 100.
        for (; exponent >= 9; exponent -= 9) Multiply(1000000000);
        Multiply(static_cast<uint32_t>(PowerOfTen(exponent)));
    }

    // Returns the remainder.
    uint32_t Divide(uint32_t divisor) {
        uint64_t remainder = 0;
        // Long division from the highest word down. The remainder is below the divisor, so each
        // quotient fits in 32 bits.
        for (auto word = words.rbegin(); word != words.rend(); ++word) {
            const uint64_t current = (remainder << 32) | *word;
            *word = static_cast<uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        return static_cast<uint32_t>(remainder);
    }

    void Add(const Wide& other) {
        uint64_t carry = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const uint64_t sum = uint64_t{words[i]} + other.words[i] + carry;
            words[i] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
    }

    // Requires *this >= other.
    void Subtract(const Wide& other) {
        uint64_t borrow = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            // Needs 64 bits, because a full word plus the borrow reaches 2^32.
            const uint64_t subtrahend = uint64_t{other.words[i]} + borrow;
            borrow = words[i] < subtrahend ? 1 : 0;
            words[i] = static_cast<uint32_t>((borrow << 32) + words[i] - subtrahend);
        }
    }

    void Increment() {
        for (uint32_t& word : words) {
            // A word that wraps to 0 carries into the next; any other result ends the carry.
            if (++word != 0) return;
        }
    }

    friend std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
        // The highest differing word decides, so the scan runs downwards.
        for (size_t i = a.words.size(); i-- > 0;)
            if (a.words[i] != b.words[i]) return a.words[i] <=> b.words[i];
        return std::strong_ordering::equal;
    }
};

// Drops as few fractional digits as make `value` fit 96 bits, rounding once, half to even, from
// the exact value (no double rounding). Returns the new scale.
int FitTo96(Wide& value, int scale) {
    Wide kept = value;  // value / 10^(digits dropped so far), truncated
    uint32_t lastDropped = 0;
    bool restNonZero = false;
    for (;;) {
        // Rounds a copy, so kept stays truncated. If 1349 had to lose two digits, 9 and then 4
        // would be dropped, giving 13; rounding at each step would go to 135 and then 14.
        Wide rounded = kept;
        if (lastDropped > 5 || (lastDropped == 5 && (restNonZero || (kept.words[0] & 1) != 0))) {
            rounded.Increment();
        }
        // Rounding up can turn 2^96 - 1 into 2^96, which no longer fits; the loop then drops one
        // more digit.
        if (rounded.FitsIn96()) {
            value = rounded;
            return scale;
        }
        // At scale 0 the next digit to drop would belong to the whole part.
        if (scale == 0) throw std::overflow_error("Decimal: result does not fit 96 bits");
        // Remembers whether anything non-zero lies below the last dropped digit: 1250 cut to two
        // digits is a tie and gives 12, but 1251 gives 13.
        restNonZero = restNonZero || lastDropped != 0;
        lastDropped = kept.Divide(10);
        --scale;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Zero gets no minus sign. The ordering compares signs first, so a negative zero would otherwise
// sort below zero.
Decimal::Decimal(uint64_t low, uint32_t high, bool negative, int scale)
    : low_(low),
      high_(high),
      negative_(negative && (low != 0 || high != 0)),
      scale_(static_cast<uint8_t>(scale)) {}

// Keeps seven significant digits: 0.1f prints as 1.000000e-01, becomes 1000000 at scale 7, and
// ends as 1 at scale 1 once trailing zeros are cut.
Decimal Decimal::FromFloat(float value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("Decimal::FromFloat: not a finite number");
    }
    if (value == 0) return Decimal();

    // to_chars rounds the exact binary value half to even, whatever the locale.
    const float magnitude = std::fabs(value);
    char text[64];
    const auto scientific =
        FloatToChars(text, text + sizeof text, magnitude, std::chars_format::scientific, 6);
    const std::string_view sci(text, static_cast<size_t>(scientific.ptr - text));
    const size_t e = sci.find('e');
    const char* exponentBegin = sci.data() + e + 1;
    // from_chars does not accept a leading plus sign.
    if (*exponentBegin == '+') ++exponentBegin;
    int exponent = 0;
    std::from_chars(exponentBegin, scientific.ptr, exponent);
    // Exponent 28 may still fit, so large values there are checked again after scaling.
    if (exponent > 28) throw std::overflow_error("Decimal::FromFloat: beyond 96 bits");

    std::string_view digits = sci.substr(0, e);  // "d.dddddd"
    // Reading the seven digits as an integer multiplies by 10^6: 1.234560e+02 is 1234560 at scale
    // 4.
    int scale = 6 - exponent;
    if (scale > kMaxScale) {
        // Seven digits would reach below 10^-28: round at 10^-28 instead.
        const auto fixed =
            FloatToChars(text, text + sizeof text, magnitude, std::chars_format::fixed, kMaxScale);
        digits = std::string_view(text, static_cast<size_t>(fixed.ptr - text));
        scale = kMaxScale;
    }
    u128 integer = 0;
    for (char c : digits) {
        if (IsDigit(c)) integer = integer * 10 + static_cast<unsigned>(c - '0');
    }
    // A scale cannot be negative, so the zeros move into the integer: 1.234567e+08 has scale -2
    // and becomes 123456700 at scale 0.
    if (scale < 0) {
        integer *= PowerOfTen(-scale);
        scale = 0;
        if (integer > kMax96) throw std::overflow_error("Decimal::FromFloat: beyond 96 bits");
    }
    // A value that rounded to zero at 10^-28 also passes here and ends at scale 0.
    while (scale > 0 && integer % 10 == 0) {
        integer /= 10;
        --scale;
    }
    return Decimal(static_cast<uint64_t>(integer), static_cast<uint32_t>(integer >> 64), value < 0,
                   scale);
}

// Keeps trailing zeros, unlike FromFloat: "-12.50" becomes 1250 at scale 2 with a minus sign.
Decimal Decimal::FromString(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    const size_t point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    // Digits are required on both sides of a point, so ".5", "5.", "+1" and "1e3" are refused.
    const bool wellFormed =
        !whole.empty() && std::all_of(whole.begin(), whole.end(), IsDigit) &&
        (point == std::string_view::npos ||
         (!fraction.empty() && std::all_of(fraction.begin(), fraction.end(), IsDigit)));
    // More than kMaxScale fractional digits are refused rather than rounded.
    if (!wellFormed || fraction.size() > static_cast<size_t>(kMaxScale)) {
        throw std::invalid_argument("Decimal::FromString: not a plain decimal: \"" +
                                    std::string(text) + "\"");
    }

    u128 integer = 0;
    for (char c : body) {
        if (c == '.') continue;
        integer = integer * 10 + static_cast<unsigned>(c - '0');
        // Checked at each digit, so the u128 itself cannot wrap on long input.
        if (integer > kMax96) {
            throw std::overflow_error("Decimal::FromString: beyond 96 bits: \"" +
                                      std::string(text) + "\"");
        }
    }
    return Decimal(static_cast<uint64_t>(integer), static_cast<uint32_t>(integer >> 64), negative,
                   static_cast<int>(fraction.size()));
}

Decimal Decimal::MaxValue() { return Decimal(UINT64_MAX, UINT32_MAX, false, 0); }

std::string Decimal::ToString() const {
    std::string text;
    u128 integer = Combine(low_, high_);
    // Digits come out lowest first and are reversed at the end; do-while gives zero its one digit.
    do {
        text.push_back(static_cast<char>('0' + static_cast<int>(integer % 10)));
        integer /= 10;
    } while (integer != 0);
    while (text.size() <= scale_) text.push_back('0');
    // For 5 at scale 2 the padded text is "500"; the point makes it "50.0", which reverses to
    // "0.05".
    if (scale_ > 0) text.insert(text.begin() + scale_, '.');
    if (negative_) text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

double Decimal::ToDouble() const {
    // Both conversions and the division can round, so the result may differ slightly from the
    // decimal value.
    const double magnitude =
        static_cast<double>(Combine(low_, high_)) / static_cast<double>(PowerOfTen(scale_));
    return negative_ ? -magnitude : magnitude;
}

Decimal Decimal::operator-() const { return Decimal(low_, high_, !negative_, scale_); }

Decimal& Decimal::operator+=(const Decimal& other) { return *this = *this + other; }

Decimal& Decimal::operator-=(const Decimal& other) { return *this = *this - other; }

Decimal operator+(const Decimal& a, const Decimal& b) {
    // The finer scale is used, so widening loses nothing: 1.5 + 0.25 is 150 + 25 at scale 2, or
    // 1.75.
    const int scale = std::max(a.scale_, b.scale_);
    Wide x = Wide::From(a.low_, a.high_);
    x.MultiplyByPowerOfTen(scale - a.scale_);
    Wide y = Wide::From(b.low_, b.high_);
    y.MultiplyByPowerOfTen(scale - b.scale_);

    // With unlike signs the smaller magnitude is taken from the larger, as Subtract requires, and
    // the larger one's sign wins: 1.00 + -2.50 gives 150 at scale 2, negative.
    bool negative = a.negative_;
    if (a.negative_ == b.negative_) {
        x.Add(y);
    } else if (x >= y) {
        x.Subtract(y);
    } else {
        y.Subtract(x);
        x = y;
        negative = b.negative_;
    }
    const int resultScale = FitTo96(x, scale);
    return Decimal(x.Low(), x.High(), negative, resultScale);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + -b; }

// Compares by value, so 1.5 equals 1.50 although their scales differ.
bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.negative_ != b.negative_) {
        return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    const int scale = std::max(a.scale_, b.scale_);
    Wide x = Wide::From(a.low_, a.high_);
    x.MultiplyByPowerOfTen(scale - a.scale_);
    Wide y = Wide::From(b.low_, b.high_);
    y.MultiplyByPowerOfTen(scale - b.scale_);
    // For two negatives the larger magnitude is the smaller number, so the operands swap: -2
    // against -1 compares 1 with 2 and yields less.
    return a.negative_ ? y <=> x : x <=> y;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    return out << value.ToString();
}
