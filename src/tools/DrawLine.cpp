/*
 * Registers the marker's size as a field, nothing more.
 */
#include "tools/DrawLine.h"

#include "platform/content/FieldTraits.h"

void DrawLine::Reflect(FieldTableBuilder<DrawLine>& fields) {
    fields.Field("size", &DrawLine::size);
}
