#pragma once
// Turns the player's finger into shop actions: a tap on or beside a waiting customer selects it, a
// tap on a station (its barber, seat or counter) assigns the selected customer to it or rejects it
// with a red flash, a tap on an unlock point pays it, and a finger held on the level gate pays the
// gate ever faster.

#include <glm/glm.hpp>

#include "customers/CustomerSelection.h"
#include "framework/SingletonManager.h"
#include "levels/LevelListener.h"
#include "platform/core/Ref.h"

class Barber_Pos;
class CustomerController;
template <class C>
class FieldTableBuilder;

class PlayerController final : public SingletonManager<PlayerController>,
                               public LevelListener,
                               public CustomerSelection {
public:
    Ref<CustomerController> currentCustomer;  // the selection; empty when nothing is selected
    bool isMouseDown = false;                 // a hold on the level gate is in progress
    float durationTime = 0;                   // how long that hold has lasted
    int layer = 1;                            // mask of the layers a tap's ray may hit

    static void Reflect(FieldTableBuilder<PlayerController>& fields);

    void Start() override;
    void Update() override;

    void CutClickCustomer(CustomerController* customer);
    // Clears the selection; the next level is being set up.
    void Init();
    void OnLevelChange() override { Init(); }
    CustomerController* CurrentCustomer() const;
    void SetCurrentCustomer(CustomerController* customer);
    // A customer who gives up is no longer the selection.
    void CustomerLeaves(const CustomerController& customer) override;

private:
    void Press();
    void Hold();
    void TapStation(Barber_Pos& station);
    // What the tap's or hold's ray hits, if anything.
    GameObject* PointedAt() const;
    CustomerController* WaitingCustomerNearFinger() const;
};
