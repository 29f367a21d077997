#pragma once
// Every service the shop sells. Stations offer kinds, customers want one, bubbles show them; the
// names of 3 to 6 are the stylists' names shown on labels.

#include <span>
#include <string>

#include "platform/content/EnumEntry.h"

enum class BarberKind {
    None = 0,
    Man = 1,
    Woman = 2,
    Tony = 3,
    Bily = 4,
    Rita = 5,
    Almy = 6,
    WashHair = 7
};

std::span<const EnumEntry> EnumEntries(BarberKind);

// The kind's name as declared ("Tony"); a value outside the list reads as its number.
std::string KindName(BarberKind kind);
