/*
 * Turns a wanted service into what the bubble shows and into a random price for it. One switch
 * sets the visible parts, a second one gives the price range, and the rolled number goes to the
 * customer's price display. The two switches group the kinds alike, so a new kind falls into the
 * default branch of both unless it is added to them.
 */
#include "customers/Label.h"

#include "customers/Customer_Value.h"
#include "framework/ShowPart.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
struct PriceRange {
    int lowest;
    int beyond;  // excluded
};

PriceRange PriceOf(BarberKind kind) {
    switch (kind) {
        case BarberKind::None:
            // The upper bound is excluded, so this range gives 40 to 59.
            return {40, 60};
        case BarberKind::Man:
        case BarberKind::Woman:
            return {60, 70};
        case BarberKind::WashHair:
            return {70, 80};
        default:
            return {70, 90};
    }
}
}  // namespace

void Label::Reflect(FieldTableBuilder<Label>& fields) {
    fields.Field("label_Man", &Label::label_Man)
        .Field("label_Woman", &Label::label_Woman)
        .Field("m_Tmp", &Label::m_Tmp)
        .Field("label_Wash", &Label::label_Wash);
}

void Label::Update() { facing.Face(*transform()); }

void Label::SetTem(const std::string& value) {
    if (m_Tmp) m_Tmp->text = value;
}

void Label::SetWash(bool isEnable) {
    // Without a wash image the text stays as it was, since there would be nothing to show in its
    // place.
    if (!label_Wash) return;
    ShowPart(label_Wash.get(), isEnable);
    ShowPart(m_Tmp.get(), !isEnable);
}

void Label::UpdateLabel(BarberKind barberKind, Customer_Value* value) {
    if (!label_Man || !label_Woman || !m_Tmp) {
        Log::Write("The label is NULL !!!!");
        // Leaving here also skips the price roll, so the customer keeps the earlier amount.
        return;
    }
    switch (barberKind) {
        case BarberKind::None:
            // Hides the whole bubble, yet the code after the switch still rolls a price.
            gameObject()->SetActive(false);
            break;
        case BarberKind::Man:
        case BarberKind::Woman:
            ShowPart(label_Man.get(), barberKind == BarberKind::Man);
            ShowPart(label_Woman.get(), barberKind == BarberKind::Woman);
            ShowPart(m_Tmp.get(), false);
            ShowPart(label_Wash.get(), false);
            break;
        case BarberKind::WashHair:
            ShowPart(label_Man.get(), false);
            // A hair wash shows the woman icon and the wash icon together.
            ShowPart(label_Woman.get(), true);
            ShowPart(m_Tmp.get(), false);
            ShowPart(label_Wash.get(), true);
            break;
        default:
            ShowPart(label_Man.get(), false);
            ShowPart(label_Woman.get(), false);
            ShowPart(m_Tmp.get(), true);
            m_Tmp->text = KindName(barberKind);
            ShowPart(label_Wash.get(), false);
            break;
    }
    const PriceRange range = PriceOf(barberKind);
    const int price = Random::Range(range.lowest, range.beyond);
    if (value) value->SetTmpText(price);
}
