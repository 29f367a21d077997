#pragma once
// Spawns customers on a countdown while a waiting slot is free (the more slots stand empty, the
// sooner) and keeps the customers in play so that a level change can put them all away.

#include <vector>

#include "framework/SingletonManager.h"
#include "levels/LevelListener.h"
#include "platform/core/Ref.h"

class CustomerController;
template <class C>
class FieldTableBuilder;

class CustomerManager final : public SingletonManager<CustomerManager>, public LevelListener {
public:
    float intervalTime = 3.5f;  // countdown to the next spawn; never reset
    float minIntervalTime = 3;  // both bounds follow the free-slot count before every use
    float maxIntervalTime = 6;
    std::vector<Ref<CustomerController>> customerControllers;

    static void Reflect(FieldTableBuilder<CustomerManager>& fields);

    void Awake() override;
    void Update() override;

    // Puts away every listed customer that is still active; the list stays as it is.
    void Init();
    void OnLevelChange() override { Init(); }
    void AddCustomerContorller(CustomerController* m_Customer);
    // Removes the first entry that is this customer.
    void DeleteCustomerController(CustomerController* m_Customer);

private:
    void CreateCustomer();
    void SpwanCustomer();
};
