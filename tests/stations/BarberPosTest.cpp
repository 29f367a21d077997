/*
 * Runs a single station, built from a JSON template, through its life: whether it opens, what it
 * shows, how its barber walks and turns, how the seat's outline flashes and where the hands reach.
 * The stored key has to be written before the template is instantiated, because the station
 * decides from it whether to show itself and add its kinds to the MatchingManager pool. The tests
 * then call the station directly and advance simulated time, so the expected states depend on its
 * walking, turning and flash durations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/Label.h"
#include "levels/DataManager.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stations/Barber_Pos.h"
#include "stations/IK.h"
#include "stations/MatchingManager.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

// A station as a level holds it: the root bears the level's name, the station is its child.
std::string StationLevel(const std::string& kinds, const std::string& direction) {
    // `kinds` goes in as raw JSON and must be an array with its brackets, while `direction` lands
    // between quotes already in the template. The root's and the station's names together form the
    // stored key Level07Chair, so renaming either one means changing the key in the tests.
    return R"({"name": "Level07", "children": [
      {"name": "Pool", "components": [{"type": "MatchingManager"}]},
      {"name": "Chair", "components": [
        {"type": "Barber_Pos", "barberDirection": ")" +
           direction + R"(", "barberKinds": )" + kinds + R"(,
         "customerPos": "Chair/CustomerPos", "m_Sex": "Chair/Sign", "m_OutlineWidth": 6}],
       "children": [
        {"name": "Seat", "components": [
          {"type": "MeshRenderer", "mesh": {"primitive": "Box"}}, {"type": "Outline"}]},
        {"name": "CustomerPos", "position": [0, 0, -1]},
        {"name": "CustomerAtChairPos"},
        {"name": "BarberStartPos", "position": [1, 0, 1]},
        {"name": "BarberEndPos", "position": [1, 0, 0]},
        {"name": "Hand", "position": [0, 1.3, 0]},
        {"name": "Barber", "position": [1, 0, 1], "components": [
          {"type": "Animator"}, {"type": "IK", "rightHandFollowObj": "Chair/Hand"}]},
        {"name": "Sign"},
        {"name": "Label", "components": [{"type": "Label", "m_Tmp": "Chair/Label/Name",
                                           "label_Wash": "Chair/Label/Wash"}],
         "children": [{"name": "Name", "components": [{"type": "Text"}]},
                      {"name": "Wash", "components": [{"type": "Image"}]}]}]}]})";
}

class BarberPosTest : public EngineFixture {
protected:
    // `open` writes the key that lets the station show itself; false leaves the store as the test
    // prepared it. The frame after Instantiate gives the station time to set itself up.
    Barber_Pos* Build(const std::string& kinds, const std::string& direction = "Left",
                      bool open = true) {
        if (open) DataManager::SetKey("Level07Chair", 1);
        AddTemplate("Level07", StationLevel(kinds, direction));
        level = Instantiate(*library.Find("Level07"));
        Frames(1);
        return level->transform()->Find("Chair")->gameObject()->GetComponent<Barber_Pos>();
    }
    // The path must exist in StationLevel, since the lookup result is used without a null check.
    // Build has to run first, as it fills `level`.
    GameObject* Part(const std::string& path) {
        return level->transform()->FindPath("Chair/" + path)->gameObject();
    }
    Transform* BarberOf(Barber_Pos& station) { return station.barber.get(); }
    // The seat has no material of its own: all it draws are the outline's passes.
    size_t OutlineMaterials() {
        return Part("Seat")->GetComponent<MeshRenderer>()->sharedMaterials.size();
    }

    GameObject* level = nullptr;
};

class HiddenStations : public BarberPosTest, public ::testing::WithParamInterface<int> {};

TEST_P(HiddenStations, NeverRevealedHideThemselvesAndRegisterNothing) {
    // -1 means that no key is stored at all, while 0 is written explicitly; both must give the
    // same hidden station.
    if (GetParam() >= 0) DataManager::SetKey("Level07Chair", GetParam());
    Barber_Pos* station = Build(R"(["Man"])", "Left", false);
    EXPECT_FALSE(station->gameObject()->activeSelf());
    EXPECT_TRUE(MatchingManager::Instance()->barberKinds.empty());
}

INSTANTIATE_TEST_SUITE_P(StoredKey, HiddenStations, ::testing::Values(-1, 0), PrintedCaseName());

TEST_F(BarberPosTest, AnOpenStationRegistersItsKindsOnceInOrder) {
    Barber_Pos* station = Build(R"(["Man", "Woman", "Man"])");
    EXPECT_TRUE(station->gameObject()->activeSelf());
    EXPECT_EQ(MatchingManager::Instance()->barberKinds,
              (std::vector<BarberKind>{BarberKind::Man, BarberKind::Woman}));
    EXPECT_TRUE(station->isMatching(BarberKind::Woman));
    EXPECT_FALSE(station->isMatching(BarberKind::WashHair));
    MatchingManager::Instance()->Init();
    EXPECT_TRUE(MatchingManager::Instance()->barberKinds.empty());
}

struct LookCase {
    const char* kinds;
    bool sign;
    bool label;
    bool washIcon;
    const char* text;
};

void PrintTo(const LookCase& c, std::ostream* out) { *out << c.kinds; }

class StationLooks : public BarberPosTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(StationLooks, TheLastKindDecidesSignAndLabel) {
    const LookCase& c = GetParam();
    Barber_Pos* station = Build(c.kinds);
    EXPECT_EQ(Part("Sign")->activeSelf(), c.sign);
    EXPECT_EQ(Part("Label")->activeSelf(), c.label);
    EXPECT_EQ(station->isLabelShow, c.label);
    // Icon and name are compared only under a visible label, so in rows with a hidden label the
    // washIcon column has no effect.
    if (c.label) {
        EXPECT_EQ(Part("Label/Wash")->activeSelf(), c.washIcon);
        EXPECT_EQ(Part("Label/Name")->activeSelf(), !c.washIcon);
    }
    EXPECT_EQ(Part("Label/Name")->GetComponent<Text>()->text, c.text);
}

// The first two rows hold the same kinds in opposite order: with WashHair last the sign hides and
// the label shows its icon, with Man last the sign shows and the label hides.
INSTANTIATE_TEST_SUITE_P(
    Table, StationLooks,
    ::testing::Values(LookCase{R"(["Man", "WashHair"])", false, true, true, ""},
                      LookCase{R"(["WashHair", "Man"])", true, false, true, ""},
                      LookCase{R"(["Rita"])", true, true, false, "Rita"},
                      LookCase{R"(["Woman"])", true, false, false, ""},
                      LookCase{R"(["None"])", false, false, false, ""}),
    PrintedCaseName());

struct DirectionCase {
    const char* direction;
    const char* kinds;
    glm::vec3 customerEndRot;
    float restYaw;
};

void PrintTo(const DirectionCase& c, std::ostream* out) { *out << c.direction << " " << c.kinds; }

class StationDirections : public BarberPosTest,
                          public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(StationDirections, BusyFromAssignmentUntilTheBarberIsBackThenTurnsToRest) {
    const DirectionCase& c = GetParam();
    Barber_Pos* station = Build(c.kinds, c.direction);
    EXPECT_EQ(station->CystomerEndRot(), c.customerEndRot);
    // Busy begins with the call itself, before a frame has run, so the station counts as taken
    // while the barber is still on his way.
    station->BarberBusyState();
    EXPECT_TRUE(station->IsBusy());
    EXPECT_FALSE(Part("Label")->activeSelf());
    Frames(2);
    EXPECT_TRUE(station->m_Ani->GetBool("Walk"));
    // Start and end lie 1 unit apart, and the walk is over within this time. The barber then
    // stands at x = 1 and the chair at x = 0, so a yaw of 270 looks along -x.
    RunFor(1.2);
    EXPECT_FALSE(station->m_Ani->GetBool("Walk"));
    EXPECT_NEAR(glm::distance(BarberOf(*station)->position(),
                              Part("BarberEndPos")->transform()->position()),
                0, 1e-4);
    EXPECT_NEAR(BarberOf(*station)->localEulerAngles().y, 270, 0.5) << "faces the chair";

    station->BarberIdelState();
    // The two waits bracket the way back: still busy at 1.1 s, free at 1.25 s. The turn to the
    // resting yaw gets another 0.4 s after that.
    RunFor(1.1);
    EXPECT_TRUE(station->IsBusy()) << "still walking back";
    RunFor(0.15);
    EXPECT_FALSE(station->IsBusy());
    RunFor(0.4);
    EXPECT_NEAR(MathUtil::WrapDegrees(BarberOf(*station)->localEulerAngles().y), c.restYaw, 0.5);
}

// With Man alone the rest yaw follows the direction, 180 for Left and 0 for Right; a Right station
// that ends its kinds with WashHair rests at 180 instead.
INSTANTIATE_TEST_SUITE_P(Table, StationDirections,
                         ::testing::Values(DirectionCase{"Left", R"(["Man"])", {0, -90, 0}, 180},
                                           DirectionCase{"Right", R"(["Man"])", {0, 90, 0}, 0},
                                           DirectionCase{
                                               "Right", R"(["Man", "WashHair"])", {0, 90, 0}, 180}),
                         PrintedCaseName());

TEST_F(BarberPosTest, OverlappingFlashesStackTheOutlineUntilTheSecondEnds) {
    Barber_Pos* station = Build(R"(["Man"])");
    // A flash adds two materials as soon as it starts. The second starts at 0.05 s; at 0.12 s the
    // first pair is gone while the second flash is 0.07 s old, and at 0.17 s the seat is bare
    // again. A flash must therefore last longer than 0.07 s and no more than about 0.12 s.
    station->StartCoroutine(station->MathingTrueOrFalse({1, 0, 0, 1}));
    EXPECT_EQ(OutlineMaterials(), 2u);
    RunFor(0.05);
    station->StartCoroutine(station->MathingTrueOrFalse({0, 1, 0, 1}));
    EXPECT_EQ(OutlineMaterials(), 4u);
    RunFor(0.07);
    EXPECT_EQ(OutlineMaterials(), 2u) << "the first flash took its pair away";
    const Outline* outline = Part("Seat")->GetComponent<Outline>();
    EXPECT_EQ(outline->outlineFillMaterial->GetColor(Material::kOutlineColor),
              glm::vec4(0, 1, 0, 1))
        << "drawn in the second flash's colour";
    RunFor(0.05);
    EXPECT_EQ(OutlineMaterials(), 0u);
}

TEST_F(BarberPosTest, HandsFollowOnlyTheirSetTargetsWhileIKIsOn) {
    Barber_Pos* station = Build(R"(["Man"])");
    Animator* animator = station->m_Ani.get();
    EXPECT_FALSE(station->m_IK->isIK) << "switched off at creation";
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
    station->m_IK->isIK = true;
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand),
              Part("Hand")->transform()->position());
    // The template sets rightHandFollowObj alone. The left hand still gets full weight, but
    // without a target its position stays at zero.
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), glm::vec3(0));
}

}  // namespace
