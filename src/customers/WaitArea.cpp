#include "customers/WaitArea.h"

#include "customers/CustomerWaitPosManager.h"
#include "levels/DataManager.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"

namespace {
bool IsOpen(const GameObject& area) { return DataManager::GetKey(DataManager::ObjectKey(area), -1) == 1; }
}  // namespace

void WaitArea::Reflect(FieldTableBuilder<WaitArea>& fields) { fields.Field("startPos", &WaitArea::startPos); }

void WaitArea::OnEnable() { gameObject()->SetActive(IsOpen(*gameObject())); }

void WaitArea::Start() {
    if (IsOpen(*gameObject())) AddWaitPosToManager();
}

void WaitArea::AddWaitPosToManager() {
    if (CustomerWaitPosManager* manager = CustomerWaitPosManager::Instance()) manager->AddWaitPos(startPos.get());
}
