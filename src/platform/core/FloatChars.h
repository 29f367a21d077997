#pragma once
// std::to_chars and std::from_chars for floating point, where the standard library has them. The
// browser build's libc++ has only the integer ones: there printf's and strtod's conversions stand
// in, which are as exact (musl's), and whose locale is always "C" on the page.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

inline std::to_chars_result FloatToChars(char* first, char* last, float value,
                                         std::chars_format format, int precision) {
#if __cpp_lib_to_chars >= 201611L
    return std::to_chars(first, last, value, format, precision);
#else
    const char* pattern = format == std::chars_format::scientific ? "%.*e" : "%.*f";
    const int written = std::snprintf(first, static_cast<size_t>(last - first), pattern, precision,
                                      static_cast<double>(value));
    if (written < 0 || written >= last - first) return {last, std::errc::value_too_large};
    return {first + written, std::errc{}};
#endif
}

// std::from_chars for a double in the general format: "1.5", "-2", "1e-3"; not "+1", " 1",
// "0x10" (that reads as 0, up to the x).
inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
#if __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value);
#else
    // strtod reads more forms (signs, blanks, hexadecimal): only what from_chars reads reaches it.
    auto digitsFrom = [last](const char* at) {
        while (at != last && *at >= '0' && *at <= '9') ++at;
        return at;
    };
    const char* mantissa = first != last && *first == '-' ? first + 1 : first;
    const char* end = digitsFrom(mantissa);
    const bool whole = end != mantissa;
    if (end != last && *end == '.') {
        const char* fraction = end + 1;
        end = digitsFrom(fraction);
        if (!whole && end == fraction) return {first, std::errc::invalid_argument};
    } else if (!whole) {
        return {first, std::errc::invalid_argument};
    }
    if (end != last && (*end == 'e' || *end == 'E')) {
        const char* exponent = end + 1;
        if (exponent != last && (*exponent == '-' || *exponent == '+')) ++exponent;
        // An exponent mark without digits is not part of the number.
        if (const char* after = digitsFrom(exponent); after != exponent) end = after;
    }
    const std::string text(first, end);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc{}};
#endif
}
