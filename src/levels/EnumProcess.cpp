/*
 * Holds the names of the step values and turns a value into its name for log lines, scene errors
 * and dumps.
 */
#include "levels/EnumProcess.h"

#include <array>

std::span<const EnumEntry> EnumEntries(EnumProcess) {
    // Static, because the returned span only points at the array and a local one would be gone
    // before the caller reads it. A new step needs its own row here.
    static constexpr std::array<EnumEntry, 11> entries{{{"None", 0},
                                                        {"FirstStep", 1},
                                                        {"SecondStep", 2},
                                                        {"ThirdStep", 3},
                                                        {"FourthStep", 4},
                                                        {"FifthStep", 5},
                                                        {"SixthStep", 6},
                                                        {"SeventhStep", 7},
                                                        {"EighthStep", 8},
                                                        {"NinthStep", 9},
                                                        {"TenthStep", 10}}};
    return entries;
}

std::string ProcessName(EnumProcess process) { return EnumName(process); }
