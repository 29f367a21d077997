#pragma once
// The stages in which a level opens up.

#include <span>
#include <string>

#include "platform/content/EnumEntry.h"

enum class EnumProcess {
    None = 0,
    FirstStep = 1,
    SecondStep = 2,
    ThirdStep = 3,
    FourthStep = 4,
    FifthStep = 5,
    SixthStep = 6,
    SeventhStep = 7,
    EighthStep = 8,
    NinthStep = 9,
    TenthStep = 10
};

std::span<const EnumEntry> EnumEntries(EnumProcess);

// "SecondStep"; a value outside the list reads as its number.
std::string ProcessName(EnumProcess process);
