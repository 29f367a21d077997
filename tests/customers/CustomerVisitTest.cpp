// A customer's whole visit in the real game, played through taps at a fixed frame duration.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "customers/Bar_Customer_Wait.h"
#include "customers/Customer.h"
#include "customers/CustomerController.h"
#include "customers/CustomerWaitPosManager.h"
#include "customers/Customer_Value.h"
#include "customers/Label.h"
#include "economy/GameManager.h"
#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "levels/LevelManager.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/store/SqliteSettingsStore.h"
#include "player/PlayerController.h"
#include "stations/Barber_Pos.h"
#include "stations/IK.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"

namespace {

using State = CustomerController::CustomerState;

// Plays the shop from settings written to disk before Start, so a test that needs another layout
// changes them in its SetUp. Customers are reached by plain pointers, which the tests go on using
// after a customer is put away, since that only deactivates its object.
class CustomerVisitTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // More of the shop than its first step shows, opened by hand.
        auto store = SqliteSettingsStore::Open(data.path);
        // Two stations and three waiting areas. The number of stations matters: with fewer than
        // three, each customer wants the first kind of service, which Station01 gives and
        // Station02 does not.
        for (const char* key : {"Level01Station01", "Level01Station02", "Level01WaitArea01",
                                "Level01WaitArea02", "Level01WaitArea03"})
            store->SetInt(key, 1);
    }
    void Open(const std::string& key) { SqliteSettingsStore::Open(data.path)->SetInt(key, 1); }

    // Null until someone has come, so callers that poll must check it.
    CustomerController* FirstCustomer() {
        auto all = Customers();
        return all.empty() ? nullptr : all.front();
    }
    void TapStation(const std::string& name) {
        TapWorld(Object("LevelManager")->transform()->position());  // keeps the input frames apart
        // The fixture's own TapStation is hidden by this one of the same name, hence the qualified
        // call.
        ShopFixture::TapStation(*Station(name));
    }
    // The first customer once it waits; `slotZ` moves the first slot before anyone comes.
    CustomerController* WaitingCustomer(std::optional<float> slotZ = std::nullopt) {
        Start();
        // Only possible after Start, when the level's objects exist, and in time because the first
        // customer comes 3.5 s later.
        if (slotZ) {
            Transform* area = Object("Level01/WaitArea01")->transform();
            const glm::vec3 at = area->position();
            area->SetPosition({at.x, at.y, *slotZ});
        }
        CustomerController* customer = nullptr;
        RunUntil(
            [&] {
                // The assignment is intended: each frame looks up the first customer again. If the
                // time runs out, the function returns the last one seen, whatever its state, or
                // null if nobody came.
                return (customer = FirstCustomer()) && customer->customerState == State::Waiting;
            },
            12);
        return customer;
    }
};

// Nobody at 3.4 s and one customer at 3.55 s put the arrival between the two.
TEST_F(CustomerVisitTest, ACustomerArrivesAfterThreeAndAHalfSecondsAndWaitsFacingForward) {
    Start();
    RunFor(3.4);
    EXPECT_TRUE(Customers().empty());
    RunFor(0.15);
    ASSERT_EQ(Customers().size(), 1u);
    CustomerController* customer = FirstCustomer();
    // Three areas are open and one is taken, although the customer has yet to walk there.
    EXPECT_EQ(Slots().WaitPosCount(), 2) << "holds its slot from the spawn";
    ASSERT_TRUE(RunUntil([&] { return customer->customerState == State::Waiting; }, 10));
    const glm::vec3 slot = Object("Level01/WaitArea01/Spot")->transform()->position();
    EXPECT_LT(glm::distance(customer->transform()->position(), slot), 0.36f);
    EXPECT_NEAR(glm::length(customer->transform()->forward() - glm::vec3(0, 0, 1)), 0, 1e-3);
    EXPECT_EQ(customer->m_BarberKind, BarberKind::Man)
        << "under three stations everyone wants the first kind";
    EXPECT_TRUE(customer->m_Label->gameObject()->activeSelf());
    EXPECT_GE(customer->m_Value->Value(), 60);
    // Waiting comes 0.5 s after the arrival; the bar shows at 2.5 s and grows until 3.0 s.
    const Transform* bar = customer->m_Bar_Wait->transform();
    // Waiting began 0.5 s after the arrival, so this reaches 2.4 s, just before the bar shows; the
    // next 0.2 s reach 2.6 s, while it still grows.
    RunFor(1.9);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "not before 2.5 s";
    RunFor(0.2);
    EXPECT_TRUE(bar->gameObject()->activeSelf()) << "by 2.6 s";
    EXPECT_LT(bar->localScale().x, 1.0f) << "still growing";
}

TEST_F(CustomerVisitTest, AServedCustomerPaysThePriceShownChangesHairAndWalksOut) {
    CustomerController* customer = WaitingCustomer();
    ASSERT_NE(customer, nullptr);
    // Price, balance and hair are noted before the service, which changes the last two.
    const int price = customer->m_Value->Value();
    const int before = GameManager::Instance()->Money();
    const bool firstHair = customer->m_Customer->Hair_01->activeSelf();

    TapCustomer(*customer);
    EXPECT_EQ(Player().CurrentCustomer(), customer);
    // Read after the selection, so the extra free slot below can only come from sending the
    // customer to the chair.
    const int freeBefore = Slots().WaitPosCount();
    TapStation("Station01");
    Barber_Pos* station = Station("Station01");
    EXPECT_EQ(customer->customerState, State::BarBering);
    EXPECT_TRUE(station->IsBusy());
    EXPECT_EQ(Player().CurrentCustomer(), nullptr);
    EXPECT_EQ(Slots().WaitPosCount(), freeBefore + 1)
        << "the slot is free once the path is computed";

    // Awaited in this order, since the customer has to be seated before the service can complete.
    ASSERT_TRUE(RunUntil([&] { return customer->m_Ani->GetBool("Sit"); }, 10));
    ASSERT_TRUE(RunUntil([&] { return customer->customerState == State::Comoleted; }, 15));
    EXPECT_NE(customer->m_Customer->Hair_01->activeSelf(), firstHair);
    // Gives the money time to fly to the account; the balance changes on its arrival.
    RunFor(1);
    EXPECT_EQ(GameManager::Instance()->Money(), before + price);
    ASSERT_TRUE(RunUntil([&] { return !station->IsBusy(); }, 3));
    ASSERT_TRUE(RunUntil([&] { return !customer->gameObject()->activeSelf(); }, 15))
        << "put away at the exit";
    // The customer is switched off and not destroyed, so its last position can still be read.
    const glm::vec3 exit = Slots().customerLeaveEndPos->position();
    EXPECT_LT(glm::distance(customer->transform()->position(), exit), 0.4f);
}

// The money waits a moment on the customer before it flies; a level change in that moment puts
// the customer away, and the price must still reach the account, once, with no copy stranded.
TEST_F(CustomerVisitTest,
       APaymentJustBeforeALevelChangeIsCreditedOnceAndItsMoneyGoesBackToThePool) {
    CustomerController* customer = WaitingCustomer();
    ASSERT_NE(customer, nullptr);
    const int price = customer->m_Value->Value();
    const int before = GameManager::Instance()->Money();
    const bool firstHair = customer->m_Customer->Hair_01->activeSelf();
    TapCustomer(*customer);
    TapStation("Station01");
    // The change of hair marks the end of the service. RunUntil stops as soon as it shows, while
    // the payment is still on the customer.
    ASSERT_TRUE(
        RunUntil([&] { return customer->m_Customer->Hair_01->activeSelf() != firstHair; }, 20))
        << "the service ended";
    // Puts the customer away at once, before its money has set off.
    LevelManager::Instance()->NextLevel();
    EXPECT_FALSE(customer->gameObject()->activeSelf());
    RunFor(2);
    EXPECT_EQ(GameManager::Instance()->Money(), before + price);
    // The first check proves that the price arrived; this longer run would reveal a second credit.
    RunFor(10);
    EXPECT_EQ(GameManager::Instance()->Money(), before + price) << "credited exactly once";
    for (const Ref<GameObject>& copy : LPoolManager::PoolOf(NameCode::PoolUIMoney).queue)
        EXPECT_FALSE(copy && copy->activeSelf()) << "a money item was left in flight for ever";
}

// The customer wants the first kind of service, so Station02 has to refuse it without losing the
// selection, so that the player can tap another station.
TEST_F(CustomerVisitTest, AMismatchingStationBuzzesFlashesRedAndKeepsTheSelection) {
    CustomerController* customer = WaitingCustomer();
    ASSERT_NE(customer, nullptr);
    TapCustomer(*customer);
    // Counted before the tap, since earlier taps may have vibrated as well.
    const int heavy = Vibrations("vibrate 80 ms");
    TapStation("Station02");
    EXPECT_EQ(Vibrations("vibrate 80 ms"), heavy + 1);
    const Outline* outline = Station("Station02")->m_Outlines.front().get();
    EXPECT_EQ(outline->outlineFillMaterial->GetColor(Material::kOutlineColor),
              glm::vec4(1, 0, 0, 1));
    // While an outline shows, its fill material is the last of the renderer's materials, so the
    // last entry tells whether the flash is on.
    const MeshRenderer* chair = outline->renderers.front().get();
    EXPECT_EQ(chair->sharedMaterials.back(), outline->outlineFillMaterial) << "the flash is on";
    EXPECT_EQ(Player().CurrentCustomer(), customer);
    EXPECT_EQ(customer->customerState, State::Waiting);
    EXPECT_FALSE(Station("Station02")->IsBusy());
    // Longer than the 0.1 s flash, so the material must be gone again.
    RunFor(0.15);
    EXPECT_NE(chair->sharedMaterials.back(), outline->outlineFillMaterial)
        << "and off again after 0.1 s";
}

struct GiveUpCase {
    float slotZ;
    // Also the factor that turns the distance walked into a positive number, so -1 stands for a
    // walk to -x.
    float side;  // +1: walks off to +x
};

void PrintTo(const GiveUpCase& c, std::ostream* out) { *out << "slot at z " << c.slotZ; }

class GivingUp : public CustomerVisitTest, public ::testing::WithParamInterface<GiveUpCase> {
protected:
    // One slot only: no other customer comes or goes while this one gives up.
    void SetUp() override {
        CustomerVisitTest::SetUp();
        auto store = SqliteSettingsStore::Open(data.path);
        store->SetInt("Level01FirstStep", 1);
        // Has to follow the base set-up, which opened these same areas, and overwrites its values.
        for (const char* key : {"Level01WaitArea02", "Level01WaitArea03"}) store->SetInt(key, 0);
    }
};

// Follows one neglected customer from the selection to its exit. The slot, the label and the
// selection have to be given up as soon as the bar runs out, before the customer turns to leave.
TEST_P(GivingUp, AnIgnoredCustomerGetsAngryGivesUpAndWalksOffToItsSide) {
    CustomerController* customer = WaitingCustomer(GetParam().slotZ);
    ASSERT_NE(customer, nullptr);
    TapCustomer(*customer);
    ASSERT_EQ(Player().CurrentCustomer(), customer);
    const bool woman = customer->customerSex == CustomerController::CustomerSex::Woman;
    // The animator has a separate flag for each sex, so the one to watch depends on the customer
    // that came.
    const std::string anger = woman ? "Anger_Woman" : "Anger_Man";
    ASSERT_TRUE(RunUntil([&] { return customer->m_Ani->GetBool(anger); }, 12));
    const int freeBefore = Slots().WaitPosCount();
    // The bar hides itself when it has run out, which makes it the sign that the patience is over.
    ASSERT_TRUE(RunUntil([&] { return !customer->m_Bar_Wait->gameObject()->activeSelf(); }, 12));
    EXPECT_EQ(Slots().WaitPosCount(), freeBefore + 1);
    EXPECT_EQ(Player().CurrentCustomer(), nullptr);
    EXPECT_FALSE(customer->m_Label->gameObject()->activeSelf());

    // In the second before it turns to leave it can be neither selected nor sent.
    TapCustomer(*customer);
    EXPECT_EQ(Player().CurrentCustomer(), nullptr);
    // Taken before the customer moves off, so that only the walk out is measured.
    const float x = customer->transform()->position().x;
    ASSERT_TRUE(RunUntil([&] { return customer->customerState == State::Leave; }, 2));
    EXPECT_EQ(Slots().WaitPosCount(), freeBefore + 1) << "the slot went back once";
    ASSERT_TRUE(RunUntil([&] { return !customer->gameObject()->activeSelf(); }, 8));
    // A walk from x 0 to x -7 with side -1 gives 7, so one pair of limits serves both directions,
    // and a walk to the wrong side fails as negative.
    const float walked = (customer->transform()->position().x - x) * GetParam().side;
    EXPECT_GT(walked, 5.5f) << "6 to 8 units, to +x from a slot at z 0.6 or more, else to -x";
    EXPECT_LT(walked, 8.5f);
}

// The slots lie on either side of the 0.6 that decides the direction: -4 sends the customer to -x,
// 1 to +x.
INSTANTIATE_TEST_SUITE_P(Table, GivingUp, ::testing::Values(GiveUpCase{-4, -1}, GiveUpCase{1, 1}),
                         PrintedCaseName());

struct SeatCase {
    BarberKind kind;
    const char* station;
    Barber_Pos::BarberDirection direction;
    // In degrees from 0 to 360, so a turn of -90 is written as 270.
    float yaw;
    // The animator flag that is set once the customer has taken its place.
    const char* pose;
};

void PrintTo(const SeatCase& c, std::ostream* out) {
    *out << KindName(c.kind) << " at " << c.station
         << (c.direction == Barber_Pos::BarberDirection::Left ? " left" : " right");
}

class SeatRotations : public CustomerVisitTest, public ::testing::WithParamInterface<SeatCase> {
protected:
    // This makes three stations, so the wanted service may vary from now on; the test therefore
    // sets it itself.
    void SetUp() override {
        CustomerVisitTest::SetUp();
        Open("Level01Station03");  // the wash basin
    }
};

TEST_P(SeatRotations, TheCustomerTurnsAndSitsOrLiesByItsService) {
    const SeatCase& c = GetParam();
    CustomerController* customer = WaitingCustomer();
    ASSERT_NE(customer, nullptr);
    // Set before the customer is sent, because a station that does not match would refuse it.
    customer->m_BarberKind = c.kind;
    Barber_Pos* seat = Station(c.station);
    // The direction and the end rotation belong together, so both are replaced before the customer
    // sets off: -90 for left, 90 for right.
    seat->barberDirection = c.direction;
    seat->customerEndRot = c.direction == Barber_Pos::BarberDirection::Left ? glm::vec3(0, -90, 0)
                                                                            : glm::vec3(0, 90, 0);
    TapCustomer(*customer);
    TapStation(c.station);
    ASSERT_EQ(customer->customerState, State::BarBering);
    ASSERT_TRUE(RunUntil([&] { return customer->m_Ani->GetBool(c.pose); }, 10));
    // The angle is wrapped first, since a turn of -90 has to compare equal to the table's 270.
    EXPECT_NEAR(MathUtil::WrapDegrees(customer->transform()->eulerAngles().y), c.yaw, 0.5f);
    const Barber_Pos* station = Station(c.station);
    // Far tighter than the 0.36 allowed at a waiting slot: the customer is put exactly on the
    // chair's point and does not merely walk up to it.
    EXPECT_LT(
        glm::distance(customer->transform()->position(), station->customerAtChairPos->position()),
        1e-4f);
    EXPECT_FALSE(customer->m_CharacterCon->enabled());
    RunFor(0.6);
    EXPECT_TRUE(station->m_IK->isIK) << "the barber's hands are on";
    // Effect 2 accompanies the service itself, and a hair wash goes without it. Effect 1, watched
    // below, marks the completion.
    const bool serviceEffect = customer->particleSystems[2]->isPlaying();
    EXPECT_EQ(serviceEffect, c.kind != BarberKind::WashHair);

    Transform* done = customer->particleSystems[1]->transform();
    // Noted before the completion, because a hair wash moves this effect from the customer to the
    // basin; the other services have to leave it in place.
    const glm::vec3 onCustomer = done->localPosition();
    ASSERT_TRUE(RunUntil([&] { return customer->particleSystems[1]->isPlaying(); }, 10))
        << "the service completes";
    if (c.kind == BarberKind::WashHair) {
        EXPECT_LT(glm::distance(done->position(), station->particlePos->position()), 1e-4f)
            << "over the basin";
    } else {
        EXPECT_EQ(done->localPosition(), onCustomer) << "where it sits on the customer";
    }
}

// For the same direction the two services face opposite ways: on the left a seated customer ends
// at 270, and one lying at the basin is half a turn from that, at 90.
INSTANTIATE_TEST_SUITE_P(
    Table, SeatRotations,
    ::testing::Values(
        SeatCase{BarberKind::Man, "Station01", Barber_Pos::BarberDirection::Left, 270, "Sit"},
        SeatCase{BarberKind::Man, "Station01", Barber_Pos::BarberDirection::Right, 90, "Sit"},
        SeatCase{BarberKind::WashHair, "Station03", Barber_Pos::BarberDirection::Left, 90, "Lie"},
        SeatCase{BarberKind::WashHair, "Station03", Barber_Pos::BarberDirection::Right, 270,
                 "Lie"}),
    PrintedCaseName());

TEST_F(CustomerVisitTest, TapsSwitchTheSelectionAndIgnoreCustomersThatAreNotWaiting) {
    Start();
    std::vector<CustomerController*> waiting;
    RunUntil(
        [&] {
            // Rebuilt for each frame, so that nobody is counted twice and nobody who has stopped
            // waiting stays in the list.
            waiting.clear();
            for (CustomerController* c : Customers())
                if (c->customerState == State::Waiting) waiting.push_back(c);
            return waiting.size() >= 2;
        },
        20);
    ASSERT_GE(waiting.size(), 2u);
    // The material is checked for null first, since an outline may not have one yet; comparing
    // without it could match an empty last entry.
    const auto outlined = [](CustomerController* c) {
        return c->m_OutLines.front()->outlineFillMaterial &&
               c->m_OutLines.front()->renderers.front()->sharedMaterials.back() ==
                   c->m_OutLines.front()->outlineFillMaterial;
    };
    TapCustomer(*waiting[0]);
    // Counted after the first tap, so the two pulses expected below belong to the next two.
    const int light = Vibrations("vibrate 20 ms");
    TapCustomer(*waiting[1]);
    EXPECT_EQ(Player().CurrentCustomer(), waiting[1]);
    // Selecting the second customer has to clear the first one's outline, since only one can be
    // selected.
    EXPECT_FALSE(outlined(waiting[0]));
    EXPECT_TRUE(outlined(waiting[1]));
    TapCustomer(*waiting[1]);
    EXPECT_EQ(Vibrations("vibrate 20 ms"), light + 2)
        << "one light pulse per tap, also on the selected one";
    EXPECT_TRUE(outlined(waiting[1])) << "tapping the selection again keeps its outline once";

    TapStation("Station01");
    ASSERT_EQ(waiting[1]->customerState, State::BarBering);
    // Counts vibrations of any strength, unlike the checks above, because here there must be none
    // at all.
    const int before = Vibrations("vibrate");
    TapCustomer(*waiting[1]);
    EXPECT_EQ(Player().CurrentCustomer(), nullptr)
        << "a customer on its way to a chair is not selectable";
    // The tap on the customer selected nobody, so the station has no one to accept or refuse, and
    // not even the mismatch buzz may come.
    TapStation("Station01");
    EXPECT_EQ(Vibrations("vibrate"), before) << "neither tap vibrates";
}

}  // namespace
