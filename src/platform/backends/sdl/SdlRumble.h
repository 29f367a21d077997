#pragma once
// Controller rumble for the emulated vibrator: the first open game controller buzzes. Does
// nothing while SDL's game-controller subsystem is not running or no controller is open; it never
// starts SDL itself.

#include <cstdint>

#include "platform/android/RumbleDevice.h"

class SdlRumble final : public RumbleDevice {
public:
    // `strength` on both motors.
    void Pulse(uint32_t milliseconds, uint16_t strength) override;
    void Stop() override;
};
