/*
 * Lists an image's content fields and the names of its enum values, and keeps the fill between 0
 * and 1. The fillAmount field is bound to SetFillAmount, so both share that limit.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldTraits.h"
#include "platform/content/PropertyFieldTraits.h"

std::span<const EnumEntry> EnumEntries(Image::Type) {
    // The numbers repeat the enum's declaration order, so a change to Image::Type must be made
    // here too.
    static constexpr EnumEntry kEntries[] = {{"Simple", 0}, {"Filled", 1}};
    return kEntries;
}

std::span<const EnumEntry> EnumEntries(Image::FillMethod) {
    static constexpr EnumEntry kEntries[] = {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
    return kEntries;
}

void Image::Reflect(FieldTableBuilder<Image>& fields) {
    fields.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmountField)
        .State("overrideSprite", &Image::overrideSprite);
}

// Out-of-range amounts go to the nearer end: 1.7 is stored as 1 and -0.2 as 0.
void Image::SetFillAmount(float amount) {
    // NaN compares false both ways; it is taken as empty rather than kept.
    fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}
