/*
 * Fills an image from a coroutine, frame by frame, and when it is nearly full runs the caller's
 * callback once and switches the bar's object off. UpdateBar passes the callback on to Fill; the
 * object has to be active by then, or the loop ends without calling it.
 */
#include "customers/Bar_Customer_Barber.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void Bar_Customer_Barber::Reflect(FieldTableBuilder<Bar_Customer_Barber>& fields) {
    fields.Field("fillImage", &Bar_Customer_Barber::fillImage)
        .Field("speed", &Bar_Customer_Barber::speed);
}

void Bar_Customer_Barber::Awake() {
    if (fillImage) fillImage->SetFillAmount(0);
}

void Bar_Customer_Barber::FixedUpdate() { facing.Face(*transform()); }

void Bar_Customer_Barber::UpdateBar(std::function<void()> leaveCallback) {
    StartCoroutine(Fill(this, std::move(leaveCallback)));
}

Routine Bar_Customer_Barber::Fill(Bar_Customer_Barber* bar, std::function<void()> leaveCallback) {
    while (bar->gameObject()->activeSelf()) {
        Image* image = bar->fillImage.get();
        if (image) {
            image->SetFillAmount(image->fillAmount() +
                                 static_cast<float>(Time::deltaTime()) * bar->speed);
            // At speed 0.2 this is reached after about 4.95 seconds; without an image the loop
            // just waits.
            if (image->fillAmount() >= 0.99f) {
                if (leaveCallback) leaveCallback();
                bar->gameObject()->SetActive(false);
                co_return;
            }
        }
        co_await NextFrame();
    }
}
