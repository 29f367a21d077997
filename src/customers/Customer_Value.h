#pragma once
// The price floating above a customer, "$" and the number, facing the camera; the customer pays
// exactly this amount.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraFacing.h"

class Text3D;
template <class C>
class FieldTableBuilder;

class Customer_Value final : public Behaviour {
public:
    Ref<Text3D> m_Tmp;  // the text on this object, taken each time it becomes active
    int m_Value = 0;

    static void Reflect(FieldTableBuilder<Customer_Value>& fields);

    void OnEnable() override;
    void FixedUpdate() override;  // faces the way the main camera looks

    void SetTmpText(int value);
    int Value() const { return m_Value; }

private:
    CameraFacing facing;
};
