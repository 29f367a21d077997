/*
 * Forwards pulses to navigator.vibrate; a pulse of zero length returns early, since vibrate(0)
 * would cut short a running buzz.
 */
#include "platform/backends/web/WebVibration.h"

#include <emscripten/emscripten.h>

void WebVibration::Pulse(uint32_t milliseconds, uint16_t strength) {
    if (strength == 0 || milliseconds == 0) return;
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
}

void WebVibration::Stop() {
    EM_ASM({
        if (navigator.vibrate) navigator.vibrate(0);
    });
}
