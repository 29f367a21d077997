#pragma once
// For a test that opens a GL context: SDL's off-screen driver with Mesa's GL, no display needed.
// Mesa keeps a few small blocks for the life of the process (JIT code with no symbols to suppress
// by), so the leak checker looks away between Enter and Leave; the headless tests check the
// game's own memory.

#include <cstdlib>

#include "support/Sanitizers.h"

namespace OffscreenGl {

inline void Enter() {
#if defined(BARBERSHOP_ASAN)
    __lsan_disable();
#endif
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

inline void Leave() {
#if defined(BARBERSHOP_ASAN)
    __lsan_enable();
#endif
}

}  // namespace OffscreenGl
