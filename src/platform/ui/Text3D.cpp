/*
 * Lists the content fields of a 3D text; fontSize is kept as given, and drawnFontSize() replaces
 * zero or less when it is read.
 */
#include "platform/ui/Text3D.h"

#include "platform/content/FieldTraits.h"

void Text3D::Reflect(FieldTableBuilder<Text3D>& fields) {
    fields.Field("text", &Text3D::text)
        .Field("color", &Text3D::color)
        .Field("characterSize", &Text3D::characterSize)
        .Field("fontSize", &Text3D::fontSize)
        .Field("anchor", &Text3D::anchor)
        .Field("bold", &Text3D::bold)
        .Field("font", &Text3D::font)
        .Field("outline", &Text3D::outline);
}
