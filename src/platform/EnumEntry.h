#pragma once
// One named value of an enum that content may write by name. An enum E offers
// `std::span<const EnumEntry> EnumEntries(E)` beside it (or as a friend of its class).

struct EnumEntry {
    const char* name;
    int value;
};
