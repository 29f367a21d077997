#pragma once
// The moment a level's gate is paid: a coloured cover over the screen in the very frame the next
// level replaces the finished one (so the swap never shows), a "Level 01 complete!" banner with
// the fanfare, then the cover fades to show the next shop while confetti bursts over it. The
// customers still in the chairs leave with the finished level unpaid; the banner says so.

#include <vector>

#include "economy/GateListener.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "ui/BaseUIManager.h"

class Image;
class ParticleEffect;
class Text;
template <class C>
class FieldTableBuilder;

class LevelCompletePanel final : public BaseUIManager, public GateListener {
public:
    Ref<Image> cover;  // the whole screen, opaque at the level change
    Ref<Transform> banner;
    Ref<Text> title;       // "Level 01 complete!"
    Ref<Text> unpaidNote;  // what the customers in the chairs left; hidden when nobody did
    std::vector<Ref<ParticleEffect>> confetti;
    float coverSeconds = 0.5f;   // fully covered, from the level change
    float fadeSeconds = 0.6f;    // the cover fading off the next level
    float bannerSeconds = 2.6f;  // from the level change until the banner goes

    static void Reflect(FieldTableBuilder<LevelCompletePanel>& fields);

    // Shows the cover and the banner before the gate leads on.
    void OnGatePaid() override;

private:
    static Routine Celebrate(LevelCompletePanel* panel);
    void TellWhatTheChairsLeft();
};
