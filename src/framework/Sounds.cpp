/*
 * Forwards sound requests to the player registered in RunState and drops them when there is none.
 */
#include "framework/Sounds.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/RunState.h"

namespace {
struct SoundsPlayer final : FrameService {
    Ref<Behaviour> owner;
    Sounds::Player* player = nullptr;
};

Sounds::Player* Current() {
    const SoundsPlayer& slot = RunState<SoundsPlayer>();
    // player is a raw pointer and would dangle once its object is destroyed, so the owner Ref
    // decides whether it may be used.
    return slot.owner ? slot.player : nullptr;
}
}  // namespace

void Sounds::Play(const std::string& name) {
    if (Player* player = Current()) player->PlayEffect(name);
}

void Sounds::Play(AudioSource& source) {
    if (Player* player = Current()) player->PlaySource(source);
}

void Sounds::SetPlayer(Player& player, Behaviour& owner) {
    SoundsPlayer& slot = RunState<SoundsPlayer>();
    slot.owner = &owner;
    slot.player = &player;
}
