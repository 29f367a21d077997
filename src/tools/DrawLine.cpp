#include "tools/DrawLine.h"

#include "platform/FieldTraits.h"

void DrawLine::Reflect(FieldTableBuilder<DrawLine>& fields) { fields.Field("size", &DrawLine::size); }
