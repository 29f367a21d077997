/*
 * Empties an image frame by frame while its hue slides towards 0, and reports through two
 * callbacks on the way down. Awake fills the image and stores its colour as hue, saturation and
 * value, which Drain, started by UpdateBar, then works from.
 */
#include "customers/Bar_Customer_Wait.h"

#include <algorithm>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void Bar_Customer_Wait::Reflect(FieldTableBuilder<Bar_Customer_Wait>& fields) {
    fields.Field("fillImage", &Bar_Customer_Wait::fillImage)
        .Field("speed", &Bar_Customer_Wait::speed)
        .State("imageColor", &Bar_Customer_Wait::imageColor)
        .State("startColor_H", &Bar_Customer_Wait::startColor_H)
        .State("startColor_S", &Bar_Customer_Wait::startColor_S)
        .State("startColor_V", &Bar_Customer_Wait::startColor_V)
        .State("isFirst", &Bar_Customer_Wait::isFirst);
}

void Bar_Customer_Wait::Awake() {
    if (!fillImage) return;
    imageColor = fillImage->color;
    fillImage->SetFillAmount(1);
    const glm::vec3 hsv = MathUtil::RGBToHSV(glm::vec3(imageColor));
    startColor_H = hsv.x;
    startColor_S = hsv.y;
    startColor_V = hsv.z;
}

void Bar_Customer_Wait::UpdateBar(std::function<void()> leaveCallback,
                                  std::function<void()> angerCallback) {
    StartCoroutine(Drain(this, std::move(leaveCallback), std::move(angerCallback)));
}

Routine Bar_Customer_Wait::Drain(Bar_Customer_Wait* bar, std::function<void()> leaveCallback,
                                 std::function<void()> angerCallback) {
    while (bar->gameObject()->activeSelf()) {
        const float step = static_cast<float>(Time::deltaTime()) * bar->speed;
        Image* image = bar->fillImage.get();
        if (image) image->SetFillAmount(image->fillAmount() - step);
        // Takes a share of the hue that is left, so the fall slows down: over a full drain a hue
        // of 0.33 ends near 0.12. The clamp keeps a long frame from carrying it past 0.
        bar->startColor_H += (0 - bar->startColor_H) * std::clamp(step, 0.0f, 1.0f);
        if (image) {
            const glm::vec3 rgb =
                MathUtil::HSVToRGB({bar->startColor_H, bar->startColor_S, bar->startColor_V});
            image->color = glm::vec4(rgb, image->color.a);
        }
        // A missing image counts as full, so neither callback runs.
        const float left = image ? image->fillAmount() : 1.0f;
        // At speed 0.1 this comes after about 4 seconds; if one long frame passes both limits,
        // anger still runs first.
        if (left <= 0.6f && !bar->isFirst) {
            bar->isFirst = true;
            if (angerCallback) angerCallback();
        }
        if (left <= 0.01f) {
            if (leaveCallback) leaveCallback();
            bar->gameObject()->SetActive(false);
            co_return;
        }
        co_await NextFrame();
    }
}
