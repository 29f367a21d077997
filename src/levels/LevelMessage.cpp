#include "levels/LevelMessage.h"

#include "levels/DeleteSingleData.h"
#include "platform/FieldTraits.h"

void LevelMessage::Reflect(FieldTableBuilder<LevelMessage>& fields) {
    fields.Field("m_ProcessManager", &LevelMessage::m_ProcessManager)
        .Field("nextLevel", &LevelMessage::nextLevel)
        .State("singleDatas", &LevelMessage::singleDatas);
}
