/*
 * Deletes two saved entries of one object, both named from the single key that
 * DataManager::ObjectKey builds for it.
 */
#include "levels/DeleteSingleData.h"

#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/core/GameObject.h"

void DeleteSingleData::DeleteData() {
    const std::string key = DataManager::ObjectKey(*gameObject());
    DataManager::DeleteKey(key);
    DataManager::DeleteKey(key + NameCode::UnLock_CurrentNeedMoney);
}
