/*
 * Keeps an amount and shows it as dollar text; the amount is stored first and without condition,
 * so Value() answers correctly even while no text component has been found.
 */
#include "customers/Customer_Value.h"

#include <string>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text3D.h"

void Customer_Value::Reflect(FieldTableBuilder<Customer_Value>& fields) {
    fields.State("m_Tmp", &Customer_Value::m_Tmp).State("m_Value", &Customer_Value::m_Value);
}

void Customer_Value::OnEnable() { m_Tmp = GetComponent<Text3D>(); }

void Customer_Value::FixedUpdate() { facing.Face(*transform()); }

void Customer_Value::SetTmpText(int value) {
    m_Value = value;
    if (m_Tmp) m_Tmp->text = "$" + std::to_string(value);
}
