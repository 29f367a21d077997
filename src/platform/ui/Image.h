#pragma once
// A UI picture: a sprite (a drawn shape or a font glyph, chosen by name) tinted by its colour,
// whole or filled part way (a progress bar, a patience ring).

#include <span>
#include <string>

#include "platform/content/PropertyField.h"
#include "platform/ui/Graphic.h"

template <class C>
class FieldTableBuilder;
struct EnumEntry;

class Image final : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    friend std::span<const EnumEntry> EnumEntries(Type);
    friend std::span<const EnumEntry> EnumEntries(FillMethod);

    std::string sprite;        // empty: a plain rectangle of the colour
    Type type = Type::Simple;  // "imageType" in content, where "type" names the component
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360 only

    // Shown instead of `sprite` while set (a pressed button's picture); the game's own sprite
    // stays as it set it.
    std::string overrideSprite;

    static void Reflect(FieldTableBuilder<Image>& fields);

    // The part shown by a Filled image, 0 to 1; a value set outside is stored clamped.
    float fillAmount() const { return fill; }
    void SetFillAmount(float amount);
    const std::string& activeSprite() const {
        return overrideSprite.empty() ? sprite : overrideSprite;
    }

private:
    float fill = 1;
    PropertyField<&Image::fillAmount, &Image::SetFillAmount> fillAmountField{this};
};
