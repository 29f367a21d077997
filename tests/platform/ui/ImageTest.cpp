/*
 * Checks that an Image keeps its fill amount between zero and one by whichever route it arrives.
 * One suite passes values to the setter; the other writes them into a JSON template, instantiates
 * it and reads the result back both from the component and through the registry's field table.
 * Both share the same pairs of input and expected value.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/content/Instantiate.h"
#include "platform/ui/UiFixture.h"
#include "support/CaseName.h"

namespace {

struct FillCase {
    float set;
    float stored;
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << "set " << c.set; }

class UiImageFill : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UiImageFill, IsStoredWithinZeroToOneFromCode) {
    Image* image = MakeCanvas("Hud")->gameObject()->AddComponent<Image>();
    // Stored values are compared exactly, so 0.25 must come back unchanged, 40 must become 1, and
    // NaN, which fails every ordered comparison, must still end as 0.
    image->SetFillAmount(GetParam().set);
    EXPECT_EQ(image->fillAmount(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Ui, UiImageFill,
                         ::testing::Values(FillCase{-0.5f, 0}, FillCase{0, 0},
                                           FillCase{0.25f, 0.25f}, FillCase{1, 1},
                                           FillCase{1.5f, 1}, FillCase{40, 1},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0}),
                         PrintedCaseName());

class UiImageFillContent : public UiFixture {};

TEST_F(UiImageFillContent, IsStoredWithinZeroToOneFromContent) {
    for (const FillCase c : {FillCase{-0.5f, 0}, FillCase{0.25f, 0.25f}, FillCase{40, 1}}) {
        // The amount in hundredths keeps template names distinct: Bar-50, Bar25 and Bar4000.
        const std::string name = "Bar" + std::to_string(static_cast<int>(c.set * 100));
        const Template& bar = AddTemplate(name, R"({"components": [{"type": "RectTransform"},
            {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": )" +
                                                    std::to_string(c.set) + "}]}");
        Image* image = Instantiate(bar)->GetComponent<Image>();
        EXPECT_EQ(image->fillAmount(), c.stored) << c.set;
        EXPECT_EQ(image->type, Image::Type::Filled);
        EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial360);
        // Dumping through the registered fields shows that serialised content also carries the
        // limited value, not the 40 that was written.
        const FieldTable& fields = ComponentRegistry::Instance().Find(typeid(Image))->fields;
        EXPECT_EQ(fields.Dump(image)["fillAmount"].get<float>(), c.stored) << c.set;
    }
}

}  // namespace
