#include "customers/CustomerManager.h"

#include <algorithm>

#include "customers/CustomerController.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

void CustomerManager::Reflect(FieldTableBuilder<CustomerManager>& fields) {
    fields.State("intervalTime", &CustomerManager::intervalTime)
        .State("minIntervalTime", &CustomerManager::minIntervalTime)
        .State("maxIntervalTime", &CustomerManager::maxIntervalTime)
        .State("customerControllers", &CustomerManager::customerControllers);
}

void CustomerManager::Awake() {
    SingletonManager<CustomerManager>::Awake();
    Init();
}

void CustomerManager::Update() { CreateCustomer(); }

void CustomerManager::Init() {
    for (const Ref<CustomerController>& customer : customerControllers)
        if (customer && customer->gameObject()->activeInHierarchy())
            customer->gameObject()->SetActive(false);
}

void CustomerManager::AddCustomerContorller(CustomerController* m_Customer) {
    // Customers who gave up stay listed; the pool destroys them once given back, and their
    // entries go here so the list stays as long as the shop is full.
    std::erase_if(customerControllers, [](const Ref<CustomerController>& c) { return !c; });
    customerControllers.emplace_back(m_Customer);
}

void CustomerManager::DeleteCustomerController(CustomerController* m_Customer) {
    const auto found = std::find_if(
        customerControllers.begin(), customerControllers.end(),
        [m_Customer](const Ref<CustomerController>& c) { return c.get() == m_Customer; });
    if (found != customerControllers.end()) customerControllers.erase(found);
}

void CustomerManager::CreateCustomer() {
    const CustomerWaitPosManager* slots = CustomerWaitPosManager::Instance();
    const int free = slots ? slots->WaitPosCount() : 0;
    if (free <= 0) return;
    if (free <= 2) {
        minIntervalTime = 3;
        maxIntervalTime = 6;
    } else if (free <= 4) {
        minIntervalTime = 2;
        maxIntervalTime = 4;
    } else {
        minIntervalTime = 1;
        maxIntervalTime = 2;
    }
    if (intervalTime > 0) {
        intervalTime -= Time::deltaTime();
        return;
    }
    SpwanCustomer();
    intervalTime = Random::Range(minIntervalTime, maxIntervalTime);
}

void CustomerManager::SpwanCustomer() {
    CustomerWaitPosManager* slots = CustomerWaitPosManager::Instance();
    const glm::vec3 at =
        slots->customerCreatePos ? slots->customerCreatePos->position() : glm::vec3(0);
    GameObject* spawned = LPoolManager::Release(NameCode::PoolCustomer, at);
    CustomerController* customer = spawned ? spawned->GetComponent<CustomerController>() : nullptr;
    if (!customer) return;
    // Listed from the spawn on, not from its first path: a level change before the path comes
    // must put it away with the rest, or it would stay to queue on a slot of the finished level.
    AddCustomerContorller(customer);
    Transform* slot = slots->GetWaitPos();
    customer->waitPos = slot;
    if (slot) customer->CustomerMove(slot->position());
}
