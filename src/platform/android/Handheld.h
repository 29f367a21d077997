#pragma once
// The device as a thing in the player's hand: its default vibration.

class Handheld {
public:
    // The device's standard buzz (VibrationPulse::Kind::Default); nothing with the Android bridge
    // off.
    static void Vibrate();
};
