/*
 * Splits the celebration into a part done at once and a timed part. OnGatePaid writes the texts,
 * makes the cover opaque and starts the banner growing within the gate's own call, so the screen
 * is covered before anything else happens. The Celebrate coroutine then plays the confetti, fades
 * the cover, shrinks the banner and hides the panel.
 */
#include "ui/LevelCompletePanel.h"

#include <string>

#include "economy/PendingPayment.h"
#include "framework/NameCode.h"
#include "framework/ShowPart.h"
#include "framework/Sounds.h"
#include "levels/LevelManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleEffect.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void LevelCompletePanel::Reflect(FieldTableBuilder<LevelCompletePanel>& fields) {
    fields.Field("cover", &LevelCompletePanel::cover)
        .Field("banner", &LevelCompletePanel::banner)
        .Field("title", &LevelCompletePanel::title)
        .Field("unpaidNote", &LevelCompletePanel::unpaidNote)
        .Field("confetti", &LevelCompletePanel::confetti)
        .Field("coverSeconds", &LevelCompletePanel::coverSeconds)
        .Field("fadeSeconds", &LevelCompletePanel::fadeSeconds)
        .Field("bannerSeconds", &LevelCompletePanel::bannerSeconds);
}

void LevelCompletePanel::OnGatePaid() {
    const LevelManager* levels = LevelManager::Instance();
    if (title && levels) title->text = LevelManager::LevelLabel(levels->LevelNum()) + " complete!";
    TellWhatTheChairsLeft();
    Show();
    // The fade of an earlier celebration leaves the alpha at 0, so it is set back each time.
    if (cover) cover->color.a = 1;
    if (banner) {
        // A scaling left from an earlier showing would otherwise go on writing the same scale as
        // the new one.
        Tweens::Kill(banner.get());
        banner->SetLocalScale(glm::vec3(0.6f));
        // Runs on unscaled time, unlike the waits in Celebrate, which count game time.
        Tweens::Scale(banner.get(), glm::vec3(1), 0.3f).SetEase(Ease::OutCubic).SetUpdate(true);
    }
    Sounds::Play(NameCode::SoundFanfare);
    // Without this, a celebration still waiting from an earlier gate would hide the panel in the
    // middle of the new one.
    StopAllCoroutines();
    StartCoroutine(Celebrate(this));
}

void LevelCompletePanel::TellWhatTheChairsLeft() {
    int customers = 0;
    int unpaid = 0;
    // Adds up the debts in the scene at this moment, so it has to run before the paying customers
    // of the finished level are gone. One customer owing 5 gives "1 customer left before paying:
    // $5"; with none, the note is hidden and its old text stays unseen.
    for (const PendingPayment* customer :
         gameObject()->scene().FindObjectsOfType<PendingPayment>()) {
        if (!customer->OwesPayment()) continue;
        ++customers;
        unpaid += customer->OwedPayment();
    }
    ShowPart(unpaidNote.get(), customers > 0);
    if (unpaidNote && customers > 0)
        unpaidNote->text = std::to_string(customers) +
                           (customers == 1 ? " customer" : " customers") +
                           " left before paying: $" + std::to_string(unpaid);
}

Routine LevelCompletePanel::Celebrate(LevelCompletePanel* panel) {
    co_await WaitForSeconds(panel->coverSeconds);
    for (const Ref<ParticleEffect>& burst : panel->confetti) {
        if (!burst) continue;
        burst->gameObject()->SetActive(true);
        // Stopped first, so that a burst still playing starts over.
        burst->Stop();
        burst->Play();
    }
    if (Image* cover = panel->cover.get())
        Tweens::Color([cover] { return cover->color; },
                      [cover](const glm::vec4& color) { cover->color = color; },
                      glm::vec4(glm::vec3(cover->color), 0), panel->fadeSeconds,
                      cover->gameObject(), cover)
            .SetEase(Ease::InOutSine);
    // `bannerSeconds` counts from the gate's payment, so the time already waited is taken off: 2.6
    // - 0.5 leaves 2.1 s. The cover's 0.6 s fade runs within that wait.
    co_await WaitForSeconds(panel->bannerSeconds - panel->coverSeconds);
    if (Transform* banner = panel->banner.get()) {
        // The wait below is as long as this shrinking, so Hide does not cut it short.
        Tweens::Scale(banner, glm::vec3(0), 0.25f).SetEase(Ease::InQuad);
        co_await WaitForSeconds(0.25);
    }
    panel->Hide();
}
