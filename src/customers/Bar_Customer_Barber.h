#pragma once
// The service bar above a customer in the chair: fills at a fixed rate, faces the camera, and
// tells the customer when the service is complete.

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraFacing.h"

class Image;
template <class C>
class FieldTableBuilder;

class Bar_Customer_Barber final : public Behaviour {
public:
    Ref<Image> fillImage;  // filled: its amount is the service's progress
    float speed = 0.2f;    // fill per second

    static void Reflect(FieldTableBuilder<Bar_Customer_Barber>& fields);

    void Awake() override;
    void FixedUpdate() override;  // faces the way the main camera looks

    void UpdateBar(std::function<void()> leaveCallback);

private:
    static Routine Fill(Bar_Customer_Barber* bar, std::function<void()> leaveCallback);

    CameraFacing facing;
};
