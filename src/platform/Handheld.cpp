/*
 * Records one default-length vibration pulse with the Android emulation, or does nothing while the
 * bridge is disabled.
 */
#include "platform/Handheld.h"

#include "platform/AndroidBridge.h"
#include "platform/AndroidEmulation.h"

void Handheld::Vibrate() {
    if (!AndroidBridge::Enabled()) return;
    VibrationPulse pulse;
    pulse.kind = VibrationPulse::Kind::Default;
    pulse.timings = {VibrationPulse::kDefaultMilliseconds};
    AndroidEmulation::Record(pulse);
}
