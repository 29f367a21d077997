#pragma once
// Where a text sits in its box (a UI text's alignment, a 3D text's anchor).

#include <span>

struct EnumEntry;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

std::span<const EnumEntry> EnumEntries(TextAnchor);
