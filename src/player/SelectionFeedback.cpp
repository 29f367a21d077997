/*
 * Compares the player's selection with the one last shown and reacts to a change: old highlights
 * go off, a sound plays and the scene's stations are listed anew. While a selection lasts, the
 * listed stations' highlights are set again every frame.
 */
#include "player/SelectionFeedback.h"

#include "customers/CustomerController.h"
#include "framework/NameCode.h"
#include "framework/Sounds.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "player/PlayerController.h"
#include "stations/Barber_Pos.h"

void SelectionFeedback::Reflect(FieldTableBuilder<SelectionFeedback>& fields) {
    fields.State("shownFor", &SelectionFeedback::shownFor)
        .State("stations", &SelectionFeedback::stations);
}

void SelectionFeedback::LateUpdate() {
    const PlayerController* player = PlayerController::Instance();
    CustomerController* selected = player ? player->CurrentCustomer() : nullptr;
    // A direct switch from one customer to another also comes through here, so the old highlights
    // are cleared before the list is rebuilt.
    if (selected != shownFor.get()) {
        for (const Ref<Barber_Pos>& station : stations)
            if (station) station->SetHighlight(false);
        stations.clear();
        shownFor = selected;
        if (!selected) return;
        Sounds::Play(NameCode::SoundSelect);
        // The scene is searched once per selection rather than every frame.
        for (Barber_Pos* station : gameObject()->scene().FindObjectsOfType<Barber_Pos>())
            stations.emplace_back(station);
    }
    if (!selected) return;
    for (const Ref<Barber_Pos>& station : stations)
        if (station)
            station->SetHighlight(!station->IsBusy() &&
                                  station->isMatching(selected->m_BarberKind));
}
