#include "platform/ui/Text.h"

#include "platform/FieldTraits.h"

void Text::Reflect(FieldTableBuilder<Text>& fields) { fields.Field("text", &Text::text); }
