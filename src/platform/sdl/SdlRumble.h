#pragma once
// Controller rumble for the emulated vibrator: the first open game controller buzzes. Does
// nothing while SDL's game-controller subsystem is not running or no controller is open; it never
// starts SDL itself.

#include <cstdint>

class SdlRumble {
public:
    // `strength` 0..0xFFFF on both motors.
    static void Pulse(uint32_t milliseconds, uint16_t strength);
    static void Stop();
};
