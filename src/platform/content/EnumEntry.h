#pragma once
// One named value of an enum that content may write by name. An enum E offers
// `std::span<const EnumEntry> EnumEntries(E)` beside it (or as a friend of its class).

#include <string>

struct EnumEntry {
    const char* name;
    int value;
};

// The name `value` is declared with; a value outside the list reads as its number.
template <class E>
std::string EnumName(E value) {
    for (const EnumEntry& entry : EnumEntries(value))
        if (entry.value == static_cast<int>(value)) return entry.name;
    return std::to_string(static_cast<int>(value));
}
