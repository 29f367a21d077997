#include "levels/DeleteSingleData.h"

#include "levels/DataManager.h"
#include "platform/GameObject.h"

void DeleteSingleData::DeleteData() { DataManager::DeleteKey(DataManager::ObjectKey(*gameObject())); }
