/*
 * Pairs each service kind with its text name in one table.
 */
#include "stations/BarberKind.h"

#include <array>

std::span<const EnumEntry> EnumEntries(BarberKind) {
    // Static storage keeps the returned span valid after the call. Each number must equal the
    // enum's value in the header, as Tony is 3 in both.
    static constexpr std::array<EnumEntry, 8> entries{{{"None", 0},
                                                       {"Man", 1},
                                                       {"Woman", 2},
                                                       {"Tony", 3},
                                                       {"Bily", 4},
                                                       {"Rita", 5},
                                                       {"Almy", 6},
                                                       {"WashHair", 7}}};
    return entries;
}

std::string KindName(BarberKind kind) { return EnumName(kind); }
