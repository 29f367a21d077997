/*
 * Checks the bubble that shows what a customer wants and the price beside it, then the two hair
 * styles a customer switches between. Both fixtures build a small object tree from a JSON
 * template, call the components directly, and read the outcome back from active flags, text and
 * mesh colours. The bubble's tree is the same for its tests, so it is built in SetUp; the hair
 * tree is built inside each test because its colour list varies.
 */
#include "customers/Label.h"

#include <gtest/gtest.h>

#include <string>

#include "customers/Customer.h"
#include "customers/Customer_Value.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

class LabelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Component fields name their targets by path from the template's root, so the Label
        // component writes "Label/Man" for its own child. Renaming a child means changing these
        // paths and the ones passed to Part.
        AddTemplate("Bubble", R"({"name": "Bubble", "children": [
          {"name": "Label", "components": [{"type": "Label", "label_Man": "Label/Man", "label_Woman": "Label/Woman",
                                            "m_Tmp": "Label/Name", "label_Wash": "Label/Wash"}],
           "children": [{"name": "Man", "components": [{"type": "Image"}]},
                        {"name": "Woman", "components": [{"type": "Image"}]},
                        {"name": "Name", "components": [{"type": "Text"}]},
                        {"name": "Wash", "components": [{"type": "Image"}]}]},
          {"name": "Price", "components": [{"type": "Text3D"}, {"type": "Customer_Value"}]}]})");
        root = Instantiate(*library.Find("Bubble"));
        label = Part("Label")->GetComponent<Label>();
        price = Part("Price")->GetComponent<Customer_Value>();
    }
    // Path is relative to the root, and the result is dereferenced at once, so pass only paths the
    // template contains.
    GameObject* Part(const std::string& path) {
        return root->transform()->FindPath(path)->gameObject();
    }

    GameObject* root = nullptr;
    Label* label = nullptr;
    Customer_Value* price = nullptr;
};

struct BubbleCase {
    BarberKind kind;
    // The first four flags are compared only when bubble is true; the None row's values for them
    // are never read.
    bool man, woman, name, wash, bubble;
    // Prices run from lowest up to but not including beyond: 60 and 70 mean 60 to 69.
    int lowest, beyond;
    const char* text;
};

void PrintTo(const BubbleCase& c, std::ostream* out) { *out << KindName(c.kind); }

class Bubbles : public LabelTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(Bubbles, ShowTheServiceAndRollThePriceInItsRange) {
    const BubbleCase& c = GetParam();
    // Both start outside every row's range, so the first visit replaces them.
    int lowest = 1000, highest = -1;
    // Both ends of the range must turn up. With even draws over twenty prices, 300 visits miss a
    // given end with chance 0.95^300, about 2 in 10 million.
    for (int visit = 0; visit < 300; ++visit) {
        label->UpdateLabel(c.kind, price);
        lowest = std::min(lowest, price->Value());
        highest = std::max(highest, price->Value());
    }
    EXPECT_EQ(lowest, c.lowest);
    EXPECT_EQ(highest, c.beyond - 1);
    EXPECT_EQ(Part("Label")->activeSelf(), c.bubble);
    if (c.bubble) {
        EXPECT_EQ(Part("Label/Man")->activeSelf(), c.man);
        EXPECT_EQ(Part("Label/Woman")->activeSelf(), c.woman);
        EXPECT_EQ(Part("Label/Name")->activeSelf(), c.name);
        EXPECT_EQ(Part("Label/Wash")->activeSelf(), c.wash);
    }
    // Compared even while the bubble is hidden; only the Tony and Almy rows expect a name.
    EXPECT_EQ(Part("Label/Name")->GetComponent<Text>()->text, c.text);
    EXPECT_EQ(Part("Price")->GetComponent<Text3D>()->text, "$" + std::to_string(price->Value()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bubbles,
    ::testing::Values(BubbleCase{BarberKind::Man, true, false, false, false, true, 60, 70, ""},
                      BubbleCase{BarberKind::Woman, false, true, false, false, true, 60, 70, ""},
                      BubbleCase{BarberKind::WashHair, false, true, false, true, true, 70, 80, ""},
                      BubbleCase{BarberKind::Tony, false, false, true, false, true, 70, 90, "Tony"},
                      BubbleCase{BarberKind::Almy, false, false, true, false, true, 70, 90, "Almy"},
                      BubbleCase{BarberKind::None, true, true, true, true, false, 40, 60, ""}),
    PrintedCaseName());

TEST_F(LabelTest, APriceReadsAsDollarsAndTheNumber) {
    price->SetTmpText(65);
    EXPECT_EQ(Part("Price")->GetComponent<Text3D>()->text, "$65");
    EXPECT_EQ(price->Value(), 65);
}

TEST_F(LabelTest, ABubbleMissingAPartLogsAndKeepsThePrice) {
    label->m_Tmp = nullptr;
    label->UpdateLabel(BarberKind::Man, price);
    EXPECT_TRUE(log->Contains("The label is NULL !!!!"));
    // A roll for Man would give at least 60, so 0 shows that the update stopped before touching
    // the price.
    EXPECT_EQ(price->Value(), 0);
}

TEST_F(LabelTest, SetWashSwapsIconAndNameButNotWithoutAnIcon) {
    label->SetWash(true);
    EXPECT_TRUE(Part("Label/Wash")->activeSelf());
    EXPECT_FALSE(Part("Label/Name")->activeSelf());
    label->label_Wash = nullptr;
    label->SetWash(true);
    EXPECT_FALSE(Part("Label/Name")->activeSelf()) << "nothing changes without a wash icon";
}

class HairTest : public EngineFixture {
protected:
    // Takes the colour list as JSON text, an array of RGBA arrays. A single entry leaves no choice
    // of colour, which lets the tests compare exact values. One frame runs before the customer is
    // returned.
    Customer* Make(const std::string& colors) {
        AddTemplate(
            "Look",
            R"({"name": "Look", "components": [{"type": "Customer", "Hair_01": "A", "Hair_02": "B",
          "colorList": )" +
                colors + R"(}], "children": [
          {"name": "A", "components": [{"type": "MeshRenderer"}]},
          {"name": "B", "components": [{"type": "MeshRenderer"}]}]})");
        GameObject* look = Instantiate(*library.Find("Look"));
        Frames(1);
        return look->GetComponent<Customer>();
    }
};

TEST_F(HairTest, OneStyleShowsAndBothWearTheOnlyColour) {
    Customer* customer = Make("[[0.9, 0.2, 0.1, 1]]");
    // Either style may be the one showing; unequal flags mean exactly one is.
    EXPECT_NE(customer->Hair_01->activeSelf(), customer->Hair_02->activeSelf());
    for (GameObject* hair : {customer->Hair_01.get(), customer->Hair_02.get()})
        EXPECT_EQ(hair->GetComponent<MeshRenderer>()->color(), glm::vec4(0.9f, 0.2f, 0.1f, 1));
    EXPECT_EQ(customer->ReturnColor(), glm::vec4(0.9f, 0.2f, 0.1f, 1));
}

TEST_F(HairTest, CompletedHairSwitchesAndASecondSwitchBringsTheFirstBack) {
    Customer* customer = Make("[[0.1, 0.1, 0.1, 1]]");
    // Read rather than assumed, since the starting style is not fixed.
    const bool firstShown = customer->Hair_01->activeSelf();
    customer->ShowCompletedHair();
    EXPECT_EQ(customer->Hair_01->activeSelf(), !firstShown);
    EXPECT_EQ(customer->Hair_02->activeSelf(), firstShown);
    customer->ShowCompletedHair();
    EXPECT_EQ(customer->Hair_01->activeSelf(), firstShown);
    // With both styles off there is no visible hair to report; the list's 0.1 grey keeps the
    // expected black distinguishable from the customer's real colour.
    customer->Hair_01->SetActive(false);
    customer->Hair_02->SetActive(false);
    EXPECT_EQ(customer->ReturnColor(), glm::vec4(0, 0, 0, 1)) << "neither showing: black";
}

}  // namespace
