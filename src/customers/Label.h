#pragma once
// The bubble above a customer (the wanted service as an icon or a name, and where the price is
// rolled), and the label naming a station's service.

#include <string>

#include "platform/core/Ref.h"
#include "platform/render/CameraFacing.h"
#include "stations/BarberKind.h"
#include "stations/ServiceLabel.h"

class Customer_Value;
class Image;
class Text;
template <class C>
class FieldTableBuilder;

class Label final : public ServiceLabel {
public:
    Ref<Image> label_Man;
    Ref<Image> label_Woman;
    Ref<Text> m_Tmp;        // a named stylist's service
    Ref<Image> label_Wash;  // may be absent

    static void Reflect(FieldTableBuilder<Label>& fields);

    // Faces the way the main camera looks.
    void Update() override;

    void SetTem(const std::string& value) override;
    void SetWash(bool isEnable) override;
    // Shows the wanted service and rolls the customer's price into `value`.
    void UpdateLabel(BarberKind barberKind, Customer_Value* value);

private:
    CameraFacing facing;
};
