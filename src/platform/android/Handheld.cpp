/*
 * Sends the default buzz straight to AndroidEmulation::Record, bypassing the emulated Java
 * classes, so no API level applies to it.
 */
#include "platform/android/Handheld.h"

#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidEmulation.h"

void Handheld::Vibrate() {
    if (!AndroidBridge::Enabled()) return;
    VibrationPulse pulse;
    pulse.kind = VibrationPulse::Kind::Default;
    pulse.timings = {VibrationPulse::kDefaultMilliseconds};
    AndroidEmulation::Record(pulse);
}
