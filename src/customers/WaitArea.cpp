/*
 * Hides a closed waiting area and registers the place of an open one with the shared manager.
 */
#include "customers/WaitArea.h"

#include "customers/CustomerWaitPosManager.h"
#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"

void WaitArea::Reflect(FieldTableBuilder<WaitArea>& fields) {
    fields.Field("startPos", &WaitArea::startPos);
}

void WaitArea::OnEnable() { gameObject()->SetActive(DataManager::IsRevealed(*gameObject())); }

void WaitArea::Start() {
    // Asks the key again, so that a closed area adds no place that customers could be sent to.
    if (DataManager::IsRevealed(*gameObject())) AddWaitPosToManager();
}

void WaitArea::AddWaitPosToManager() {
    if (CustomerWaitPosManager* manager = CustomerWaitPosManager::Instance())
        manager->AddWaitPos(startPos.get());
}
