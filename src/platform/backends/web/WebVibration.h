#pragma once
// The phone's vibrator for the emulated one, through navigator.vibrate; nothing where the
// browser has none (desktops, iOS).

#include "platform/android/RumbleDevice.h"

class WebVibration final : public RumbleDevice {
public:
    // The browser's vibrator has no strength: a pulse buzzes at full strength or not at all.
    void Pulse(uint32_t milliseconds, uint16_t strength) override;
    void Stop() override;
};
