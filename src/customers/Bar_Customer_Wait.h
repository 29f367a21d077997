#pragma once
// The patience bar above a waiting customer: drains at a fixed rate, shifts towards red, and
// tells the customer once at 0.6 (anger) and once when empty (it gives up).

#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Image;
template <class C>
class FieldTableBuilder;

class Bar_Customer_Wait final : public Behaviour {
public:
    Ref<Image> fillImage;  // filled: its amount is the patience left
    glm::vec4 imageColor{1.0f};
    float startColor_H = 0;  // decays towards 0 (red) while the bar drains
    float startColor_S = 0;
    float startColor_V = 0;
    float speed = 0.1f;    // fill per second
    bool isFirst = false;  // the anger action has been called

    static void Reflect(FieldTableBuilder<Bar_Customer_Wait>& fields);

    void Awake() override;

    // Starts the drain, once per visit; a missing action is skipped.
    void UpdateBar(std::function<void()> leaveCallback, std::function<void()> angerCallback);

private:
    static Routine Drain(Bar_Customer_Wait* bar, std::function<void()> leaveCallback,
                         std::function<void()> angerCallback);
};
