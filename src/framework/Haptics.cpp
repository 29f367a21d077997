/*
 * Hands a haptic level to the function pointer kept in RunState, and drops the request while none
 * is set.
 */
#include "framework/Haptics.h"

#include "platform/core/RunState.h"

namespace {
struct HapticsPlayer final : FrameService {
    void (*play)(int level) = nullptr;
};
}  // namespace

void Haptics::Trigger(int level) {
    if (auto play = RunState<HapticsPlayer>().play) play(level);
}

void Haptics::SetPlayer(void (*play)(int level)) { RunState<HapticsPlayer>().play = play; }
