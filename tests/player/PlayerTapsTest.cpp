// Taps as a finger lands them in the real game: beside a waiting customer rather than on it, and
// on any part of a station (its barber, seat, basin, counter or sign), on screens of every shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>

#include "customers/CustomerController.h"
#include "platform/core/Screen.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/store/SqliteSettingsStore.h"
#include "player/PlayerController.h"
#include "stations/Barber_Pos.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"

namespace {

using State = CustomerController::CustomerState;

struct ScreenSize {
    int width, height;
};

// The real shop on a screen of the given size, with the slots and stations `Open` lists opened
// by hand before the start.
class TapFixture : public ShopFixture {
protected:
    void TearDown() override {
        ShopFixture::TearDown();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    void StartShop(ScreenSize screen, std::initializer_list<const char*> open) {
        Screen::SetSize(screen.width, screen.height);
        auto store = SqliteSettingsStore::Open(data.path);
        for (const char* key : open) store->SetInt(key, 1);
        Start();
    }
    bool WaitForWaiting(size_t count) {
        return RunUntil(
            [&] {
                size_t waiting = 0;
                for (CustomerController* customer : Customers())
                    if (customer->customerState == State::Waiting) ++waiting;
                return waiting >= count;
            },
            30);
    }
    CustomerController* Waiting(size_t index) {
        for (CustomerController* customer : Customers())
            if (customer->customerState == State::Waiting && index-- == 0) return customer;
        return nullptr;
    }
    // Pixels at 540x960, scaled with the screen's shorter side as a finger's width is.
    static float Scaled(float pixels) {
        return pixels * static_cast<float>(std::min(Screen::width(), Screen::height())) / 540;
    }
    // The middle of the customer's body, from its collider's placement whether that is switched
    // on or not.
    static glm::vec3 BodyCentre(const CustomerController& customer) {
        return customer.transform()->TransformPoint(customer.m_CharacterCon->center());
    }
    glm::vec2 BodyMiddle(const CustomerController& customer) {
        return ScreenPoint(BodyCentre(customer));
    }
    // How far the body's outline reaches to the right of its middle on the screen.
    float BodyHalfWidth(const CustomerController& customer) {
        const glm::vec3 side = BodyCentre(customer) + Camera::main()->transform()->right() *
                                                          customer.m_CharacterCon->radius();
        return glm::distance(BodyMiddle(customer), ScreenPoint(side));
    }
    // A tap `gap` pixels to the right of the customer's drawn outline (negative: inside it).
    void TapBeside(const CustomerController& customer, float gap) {
        Tap(BodyMiddle(customer) + glm::vec2(BodyHalfWidth(customer) + gap, 0));
    }
    int AllVibrations() { return Vibrations("vibrate"); }
};

// --- Beside a waiting customer ------------------------------------------------------------------

struct BesideCase {
    const char* name;
    ScreenSize screen;
    float gap;  // pixels off the drawn outline at 540x960; negative is inside it
    bool selects;
};

void PrintTo(const BesideCase& c, std::ostream* out) { *out << c.name; }

class TapBesideACustomer : public TapFixture, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(TapBesideACustomer, SelectsItWithinAFingersWidthOfItsDrawnBody) {
    const BesideCase& c = GetParam();
    // One slot: the customer stands alone.
    StartShop(c.screen, {});
    ASSERT_TRUE(WaitForWaiting(1));
    CustomerController* customer = Waiting(0);
    const int before = AllVibrations();
    TapBeside(*customer, Scaled(c.gap));
    if (c.selects) {
        EXPECT_EQ(Player().CurrentCustomer(), customer);
        EXPECT_EQ(AllVibrations(), before + 1);
    } else {
        EXPECT_EQ(Player().CurrentCustomer(), nullptr);
        EXPECT_EQ(AllVibrations(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TapBesideACustomer,
                         ::testing::Values(BesideCase{"inside_540x960", {540, 960}, -8, true},
                                           BesideCase{"off30_540x960", {540, 960}, 30, true},
                                           BesideCase{"off50_540x960", {540, 960}, 50, false},
                                           BesideCase{"off30_1080x2400", {1080, 2400}, 30, true},
                                           BesideCase{"off50_1080x2400", {1080, 2400}, 50, false},
                                           BesideCase{"off30_768x1024", {768, 1024}, 30, true},
                                           BesideCase{"off50_768x1024", {768, 1024}, 50, false},
                                           BesideCase{"off30_1280x720", {1280, 720}, 30, true},
                                           BesideCase{"off50_1280x720", {1280, 720}, 50, false}),
                         CaseName());

struct BetweenCase {
    const char* name;
    float towardSecond;  // where the tap lies on the line from the first body to the second
    size_t picked;
};

void PrintTo(const BetweenCase& c, std::ostream* out) { *out << c.name; }

class TapBetweenCustomers : public TapFixture, public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(TapBetweenCustomers, SelectsTheNearerOne) {
    const BetweenCase& c = GetParam();
    StartShop({540, 960}, {"Level01WaitArea02"});
    ASSERT_TRUE(WaitForWaiting(2));
    CustomerController* both[] = {Waiting(0), Waiting(1)};
    const glm::vec2 first = BodyMiddle(*both[0]);
    const glm::vec2 second = BodyMiddle(*both[1]);
    Tap(glm::mix(first, second, c.towardSecond));
    EXPECT_EQ(Player().CurrentCustomer(), both[c.picked]);
}

INSTANTIATE_TEST_SUITE_P(Table, TapBetweenCustomers,
                         ::testing::Values(BetweenCase{"nearer_the_first", 0.4f, 0},
                                           BetweenCase{"nearer_the_second", 0.6f, 1}),
                         CaseName());

// --- Customers who are not waiting --------------------------------------------------------------

class TapBesideBusyCustomers : public TapFixture {};

TEST_F(TapBesideBusyCustomers, AWalkingCustomerIsNotPickedButTheSameTapPicksItOnceItWaits) {
    StartShop({540, 960}, {});
    ASSERT_TRUE(RunUntil([&] { return !Customers().empty(); }, 10));
    CustomerController* customer = Customers().front();
    RunFor(0.3);
    ASSERT_EQ(customer->customerState, State::None) << "still on the way to its slot";
    const int before = AllVibrations();
    TapBeside(*customer, Scaled(20));
    EXPECT_EQ(Player().CurrentCustomer(), nullptr);
    EXPECT_EQ(AllVibrations(), before);
    ASSERT_TRUE(WaitForWaiting(1));
    TapBeside(*customer, Scaled(20));
    EXPECT_EQ(Player().CurrentCustomer(), customer);
}

TEST_F(TapBesideBusyCustomers, ASeatedCustomerIsNotPicked) {
    StartShop({540, 960}, {"Level01Station01"});
    ASSERT_TRUE(WaitForWaiting(1));
    CustomerController* customer = Waiting(0);
    TapCustomer(*customer);
    TapStation(*Station("Station01"));
    ASSERT_EQ(customer->customerState, State::BarBering);
    ASSERT_TRUE(RunUntil([&] { return customer->m_Ani->GetBool("Sit"); }, 10));
    const int before = AllVibrations();
    for (float gap : {-8.0f, 20.0f}) TapBeside(*customer, Scaled(gap));
    EXPECT_EQ(Player().CurrentCustomer(), nullptr);
    EXPECT_EQ(AllVibrations(), before);
}

// --- Any part of a station ----------------------------------------------------------------------

struct PartCase {
    const char* name;
    const char* station;
    const char* part;  // scene path under the station of the object tapped at its origin
    glm::vec3 aim;     // from that origin
};

void PrintTo(const PartCase& c, std::ostream* out) { *out << c.name; }

class TapAStationPart : public TapFixture, public ::testing::WithParamInterface<PartCase> {};

// A station that cannot serve the selection buzzes and flashes red: the tap reached it.
TEST_P(TapAStationPart, ReachesTheStation) {
    const PartCase& c = GetParam();
    StartShop({540, 960},
              {"Level01Station01", "Level01Station02", "Level01Station03", "Level01WaitArea02"});
    ASSERT_TRUE(WaitForWaiting(1));
    CustomerController* customer = Waiting(0);
    customer->m_BarberKind = BarberKind::Almy;  // a service no station of the shop offers
    TapCustomer(*customer);
    ASSERT_EQ(Player().CurrentCustomer(), customer);
    const std::string station = std::string("Level01/") + c.station;
    const int heavy = Vibrations("vibrate 80 ms");
    TapWorld(Object(station + "/" + c.part)->transform()->position() + c.aim);
    EXPECT_EQ(Vibrations("vibrate 80 ms"), heavy + 1);
    const Outline* outline = Find<Barber_Pos>(station)->m_Outlines.front().get();
    EXPECT_EQ(outline->renderers.front()->sharedMaterials.back(), outline->outlineFillMaterial)
        << "this station flashes";
    EXPECT_EQ(Player().CurrentCustomer(), customer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapAStationPart,
    ::testing::Values(PartCase{"barber", "Station02", "Barber", {0, 1.1f, 0}},
                      PartCase{"barber_head", "Station02", "Barber", {0, 1.6f, 0}},
                      PartCase{"chair", "Station02", "Chair/Seat", {0, 0, 0}},
                      PartCase{"counter", "Station02", "Mirror/Counter", {0, 0, 0}},
                      PartCase{"mirror", "Station02", "Mirror/Frame", {0, 0, 0}},
                      PartCase{"sign", "Station02", "Sign/Stripe", {0, 0, 0}},
                      PartCase{"basin", "Station03", "Chair/Basin", {0, 0, 0}},
                      PartCase{"wash_seat", "Station03", "Chair/Seat", {0, 0, 0}},
                      PartCase{"wash_barber", "Station03", "Barber", {0, 1.1f, 0}}),
    CaseName());

}  // namespace
