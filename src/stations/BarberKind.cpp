#include "stations/BarberKind.h"

#include <array>

std::span<const EnumEntry> EnumEntries(BarberKind) {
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

std::string KindName(BarberKind kind) {
    for (const EnumEntry& entry : EnumEntries(kind))
        if (entry.value == static_cast<int>(kind)) return entry.name;
    return std::to_string(static_cast<int>(kind));
}
