#pragma once
// An exact decimal number, as the saved game record keeps its amounts: a 96-bit unsigned integer,
// a sign and a power-of-ten scale 0..28 (value = sign * integer / 10^scale). The scale is part of
// the value's text (1.50 prints as "1.50") but not of its identity (1.50 == 1.5).

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class Decimal {
public:
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;

    // Any integer converts exactly and implicitly, so amounts read as 4 or 80; floating-point
    // values go through FromFloat, never implicitly.
    template <std::integral T>
    constexpr Decimal(T value) {
        uint64_t magnitude = static_cast<uint64_t>(value);
        if constexpr (std::signed_integral<T>) {
            if (value < 0) {
                negative_ = true;
                magnitude = 0 - magnitude;
            }
        }
        low_ = magnitude;
    }
    Decimal(bool) = delete;
    Decimal(float) = delete;
    Decimal(double) = delete;

    // The float rounded to seven significant digits (half to even), trailing zeros removed.
    // Throws std::invalid_argument for NaN or infinity and std::overflow_error beyond 96 bits;
    // magnitudes below 0.5e-28 become 0.
    static Decimal FromFloat(float value);
    // Plain notation as ToString writes it: optional '-', digits, optionally '.' and digits,
    // at most 28 of them. Throws std::invalid_argument for any other text and
    // std::overflow_error when the digits do not fit 96 bits.
    static Decimal FromString(std::string_view text);
    // The largest magnitude: 2^96 - 1 at scale 0.
    static Decimal MaxValue();

    int Scale() const { return scale_; }
    bool IsNegative() const { return negative_; }
    bool IsZero() const { return low_ == 0 && high_ == 0; }

    // Digits, '-' before a non-zero negative value, and for scale > 0 a point and exactly
    // `Scale()` fractional digits; never an exponent, whatever the locale.
    std::string ToString() const;
    // Nearest double, for display only.
    double ToDouble() const;

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other);
    Decimal& operator-=(const Decimal& other);

    // Exact at the larger of both scales; when that does not fit 96 bits the scale drops, rounding
    // half to even. Throws std::overflow_error when even the integer does not fit.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    // Zero is kept non-negative so that the sign alone orders values of different signs.
    Decimal(uint64_t low, uint32_t high, bool negative, int scale);

    uint64_t low_ = 0;   // bits 0..63 of the integer
    uint32_t high_ = 0;  // bits 64..95
    bool negative_ = false;
    uint8_t scale_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);
