/*
 * Hands out waiting places from two stores that together hold the free ones: a queue filled by
 * registration and a stack filled by returns. A taken place is in neither store until it is put
 * back, so the count drops with each taking.
 */
#include "customers/CustomerWaitPosManager.h"

#include <string>

#include "platform/content/FieldTraits.h"
#include "platform/core/Log.h"

void CustomerWaitPosManager::Reflect(FieldTableBuilder<CustomerWaitPosManager>& fields) {
    fields.Field("customerLeaveEndPos", &CustomerWaitPosManager::customerLeaveEndPos)
        .Field("customerCreatePos", &CustomerWaitPosManager::customerCreatePos)
        .StateFn("customerWaitPosQueue",
                 [](const CustomerWaitPosManager& m) {
                     return FieldTraits<std::vector<Ref<Transform>>>::Dump(
                         {m.customerWaitPosQueue.begin(), m.customerWaitPosQueue.end()});
                 })
        .State("customerWaitPosStack", &CustomerWaitPosManager::customerWaitPosStack);
}

void CustomerWaitPosManager::Awake() {
    SingletonManager<CustomerWaitPosManager>::Awake();
    // Starts from empty stores, so areas have to register after this has run.
    Init();
}

void CustomerWaitPosManager::Init() {
    customerWaitPosQueue.clear();
    customerWaitPosStack.clear();
}

void CustomerWaitPosManager::AddWaitPos(Transform* pos) {
    customerWaitPosQueue.emplace_back(pos);
    Log::Write("----" + std::to_string(WaitPosCount()));
}

int CustomerWaitPosManager::WaitPosCount() const {
    return static_cast<int>(customerWaitPosQueue.size() + customerWaitPosStack.size());
}

Transform* CustomerWaitPosManager::GetWaitPos() {
    Log::Write("----" + std::to_string(WaitPosCount()));
    // Returned places go first: with A, B and C registered, A and B taken and A put back, the next
    // calls give A, then C, then null.
    if (!customerWaitPosStack.empty()) {
        Transform* slot = customerWaitPosStack.back().get();
        customerWaitPosStack.pop_back();
        return slot;
    }
    if (!customerWaitPosQueue.empty()) {
        Transform* slot = customerWaitPosQueue.front().get();
        customerWaitPosQueue.pop_front();
        return slot;
    }
    return nullptr;
}

void CustomerWaitPosManager::PutWaitPos(Transform* target) {
    // Nothing is checked here, so a place put back twice would be counted and handed out twice.
    customerWaitPosStack.emplace_back(target);
}
