/*
 * Picks the icons of a chair's plate once at start from the kinds its parent station offers, then
 * turns the plate with the camera on each update.
 */
#include "stations/StationSign.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "stations/Barber_Pos.h"

void StationSign::Reflect(FieldTableBuilder<StationSign>& fields) {
    fields.Field("man", &StationSign::man).Field("woman", &StationSign::woman);
}

void StationSign::Start() {
    const Transform* parent = transform()->parent();
    // Without a parent station both flags are false, and the plate hides itself.
    const Barber_Pos* station = parent ? parent->gameObject()->GetComponent<Barber_Pos>() : nullptr;
    const bool forMen = station && station->isMatching(BarberKind::Man);
    const bool forWomen = station && station->isMatching(BarberKind::Woman);
    if (man) man->SetActive(forMen);
    if (woman) woman->SetActive(forWomen);
    if (!forMen && !forWomen) gameObject()->SetActive(false);
}

void StationSign::Update() { facing.Face(*transform()); }
