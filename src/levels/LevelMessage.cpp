/*
 * Gathers the deletion markers below a level's root when asked and has each delete its object's
 * saved keys.
 */
#include "levels/LevelMessage.h"

#include "levels/DeleteSingleData.h"
#include "levels/ProcessManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"

void LevelMessage::Reflect(FieldTableBuilder<LevelMessage>& fields) {
    fields.Field("m_ProcessManager", &LevelMessage::m_ProcessManager)
        .Field("nextLevel", &LevelMessage::nextLevel)
        .State("singleDatas", &LevelMessage::singleDatas);
}

void LevelMessage::DeleteLevelData() {
    // The list is rebuilt on each call, so a repeated call doesn't hold a marker twice.
    singleDatas.clear();
    for (DeleteSingleData* data : gameObject()->GetComponentsInChildren<DeleteSingleData>(true))
        singleDatas.emplace_back(data);
    for (const Ref<DeleteSingleData>& data : singleDatas)
        if (data) data->DeleteData();
}
