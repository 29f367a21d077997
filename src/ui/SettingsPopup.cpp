/*
 * Derives the whole look of the popup from one number, `shown`: Show turns it into the alpha of
 * each graphic and the scale of the panel. Open and Close set the direction and start a tween from
 * the current value, which is why turning back midway makes no jump. Fit measures the screen and
 * redraws at the same value. The tweens capture the popup's address, so it must not be moved or
 * destroyed while one runs.
 */
#include "ui/SettingsPopup.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kClosedScale = 0.85f;  // of the panel, as it starts to grow and ends shrinking
constexpr float kScreenMargin = 40;    // canvas units the panel keeps from each screen edge
}  // namespace

SettingsPopup::SettingsPopup(Image& coverImage, RectTransform& panelRect)
    : cover(&coverImage), panel(&panelRect) {
    // Alphas and tap flags are recorded before Show(0) and CatchTaps overwrite them. Later
    // showings scale from these records, so a graphic added under the cover afterwards is not
    // faded along.
    for (Graphic* graphic : coverImage.gameObject()->GetComponentsInChildren<Graphic>(true))
        parts.push_back({graphic, graphic->color.a, graphic->raycastTarget});
    Show(0);
    coverImage.gameObject()->SetActive(false);
}

void SettingsPopup::Open() {
    if (opening || !cover) return;
    opening = true;
    CatchTaps(true);
    cover->gameObject()->SetActive(true);
    // SettingBtn does not call Fit while the cover is inactive, so the screen is measured again
    // before the first frame shown.
    Fit();
    TweenTo(1);
}

void SettingsPopup::Close() {
    if (!opening || !cover) return;
    opening = false;
    CatchTaps(false);
    TweenTo(0);
}

void SettingsPopup::CatchTaps(bool catching) {
    // A graphic that caught no taps in the content does not start to when the popup opens.
    for (const Part& part : parts)
        if (Graphic* graphic = part.graphic.get())
            graphic->raycastTarget = catching && part.catchesTaps;
}

void SettingsPopup::TweenTo(float target) {
    // Ends the tween of the opposite direction: two would both write `shown`, and a closing one
    // would deactivate a cover that has just been reopened.
    Tweens::Kill(this);
    GameObject* shownObject = cover->gameObject();
    Tween tween = Tweens::To([this] { return shown; }, [this](float amount) { Show(amount); },
                             target, kSeconds, shownObject, this)
                      .SetEase(target > 0 ? Ease::OutCubic : Ease::InQuad)
                      .SetUpdate(true);
    if (target == 0) tween.OnComplete([shownObject] { shownObject->SetActive(false); });
}

void SettingsPopup::Fit() {
    if (!cover || !panel) return;
    const Canvas* canvas = cover->canvas();
    const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    Transform* parent = cover->transform()->parent();
    RectTransform* coverRect = cover->rectTransform();
    if (!root || !parent || !coverRect) return;
    // In the canvas's units, whatever scale the cover's parent has on the canvas.
    const glm::vec2 perCanvasUnit =
        glm::vec2(root->transform()->lossyScale()) / glm::vec2(parent->lossyScale());
    // If the canvas has scale 0.5 and the cover's parent 0.25, the factor is 2, and a canvas 1000
    // units wide needs a cover of 2000.
    coverRect->SetSizeDelta(root->size() * perCanvasUnit);
    cover->transform()->SetPosition(root->transform()->position());

    const glm::vec2 room = root->size() - glm::vec2(2 * kScreenMargin);
    const glm::vec2 size = panel->sizeDelta();
    // On an 800 x 600 canvas the room is 720 x 520; a 900 x 500 panel gives 0.8 and 1.04, so it is
    // scaled by 0.8. The 1 keeps a small panel from being enlarged, and the inner max keeps an
    // empty size from dividing by zero.
    fitScale = std::min({1.0f, room.x / std::max(size.x, 1.0f), room.y / std::max(size.y, 1.0f)});
    Show(shown);
}

// At 0.5 each graphic has half its recorded alpha and the panel 0.925 of `fitScale`.
void SettingsPopup::Show(float amount) {
    shown = amount;
    for (const Part& part : parts)
        if (Graphic* graphic = part.graphic.get()) graphic->color.a = part.alpha * amount;
    if (panel)
        panel->transform()->SetLocalScale(
            glm::vec3(fitScale * glm::mix(kClosedScale, 1.0f, amount)));
}
