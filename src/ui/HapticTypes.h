#pragma once
// The kinds of feedback vibration; VibratorManager::Trigger reads its level as one of these.

enum class HapticTypes {
    Selection = 0,
    LightImpact = 1,
    MediumImpact = 2,
    HeavyImpact = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
};
