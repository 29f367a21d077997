/*
 * Gives content its names for the typefaces, numbered in the order of TextFont, and the outline's
 * two fields.
 */
#include "platform/ui/TextStyle.h"

#include "platform/content/FieldTraits.h"

std::span<const EnumEntry> EnumEntries(TextFont) {
    static constexpr EnumEntry kEntries[] = {{"default", 0}, {"rounded", 1}};
    return kEntries;
}

void TextOutline::Reflect(FieldTableBuilder<TextOutline>& fields) {
    fields.Field("color", &TextOutline::color)
        .Field("width", &TextOutline::width)
        .Range(0.0f, 100.0f);
}
