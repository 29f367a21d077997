#pragma once
// What the player sees and hears of the selection: a sound when a customer is selected, and the
// free stations that offer what it wants highlighted until the selection ends.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Barber_Pos;
class CustomerController;
template <class C>
class FieldTableBuilder;

class SelectionFeedback final : public Behaviour {
public:
    static void Reflect(FieldTableBuilder<SelectionFeedback>& fields);

    // After the player's controller has handled the frame's taps.
    void LateUpdate() override;

private:
    Ref<CustomerController> shownFor;
    // The stations open when the selection was made; a station that turns busy or free while it
    // lasts loses or gets its highlight.
    std::vector<Ref<Barber_Pos>> stations;
};
