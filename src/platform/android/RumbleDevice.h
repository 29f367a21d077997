#pragma once
// Something in the player's hands that can buzz for the emulated vibrator: on the desktop the
// first open game controller. The app picks it; a run without one buzzes nothing.

#include <cstdint>

class RumbleDevice {
public:
    virtual ~RumbleDevice() = default;
    // `strength` 0..0xFFFF.
    virtual void Pulse(uint32_t milliseconds, uint16_t strength) = 0;
    virtual void Stop() = 0;
};
