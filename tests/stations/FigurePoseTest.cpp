// The figures of the real shop as the player sees them: a waiting customer breathes on its slot
// facing the stations, a seated one keeps its legs clear of the counter, a hair-wash customer
// lies with its head in the basin and the barber at that end, and the barber's scissors show
// only while he cuts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "customers/CustomerController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SqliteSettingsStore.h"
#include "stations/Barber_Pos.h"
#include "stations/IK.h"
#include "support/GameFixture.h"

namespace {

struct Box {
    glm::vec3 min{1e9f}, max{-1e9f};
    bool Contains(const glm::vec3& p, float margin = 0) const {
        return glm::all(glm::greaterThanEqual(p, min - margin)) &&
               glm::all(glm::lessThanEqual(p, max + margin));
    }
};

// Where a renderer's primitive lies in the world, as an axis-aligned box.
Box WorldBounds(const MeshRenderer& renderer) {
    Box box;
    const glm::vec3 half = renderer.mesh.size * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                              corner & 4 ? half.z : -half.z);
        const glm::vec3 world = renderer.transform()->TransformPoint(local);
        box.min = glm::min(box.min, world);
        box.max = glm::max(box.max, world);
    }
    return box;
}

class FigurePose : public GameFixture {
protected:
    // Level01 with its hair-wash station open beside the first chair.
    void StartShop() {
        SqliteSettingsStore::Open(data.path)->SetInt("Level01Station03", 1);
        Start();
    }
    std::vector<CustomerController*> Waiting() {
        std::vector<CustomerController*> waiting;
        for (CustomerController* c : engine().scene.FindObjectsOfType<CustomerController>())
            if (c->customerState == CustomerController::CustomerState::Waiting)
                waiting.push_back(c);
        return waiting;
    }
    // Runs until `count` customers wait at their slots.
    std::vector<CustomerController*> RunUntilWaiting(size_t count) {
        const double end = engine().clock.time + 40;
        while (Waiting().size() < count && engine().clock.time < end) Frames(1);
        return Waiting();
    }
    static CharacterRig& Rig(const CustomerController& customer) {
        return *customer.m_Ani->GetComponent<CharacterRig>();
    }
    static CharacterRig& BarberRig(const Barber_Pos& station) {
        return *station.barber->gameObject()->GetComponent<CharacterRig>();
    }
    // Shows look `index` of a customer alone, as its first frame does with a random one.
    static void ShowLook(CustomerController& customer, int index) {
        for (int i = 0; i < 4; ++i)
            customer.transform()->GetChild(i)->gameObject()->SetActive(i == index);
        customer.m_Ani =
            customer.transform()->GetChild(index)->gameObject()->GetComponent<Animator>();
    }
    // The customer in the seat as the service puts it there: at the chair's spot, turned as the
    // station says, with the pose's flag on.
    void Seat(CustomerController& customer, const Barber_Pos& station, bool wash) {
        customer.transform()->SetPosition(station.customerAtChairPos->position());
        customer.transform()->SetEulerAngles(wash ? glm::vec3(0, 90, 0) : station.customerEndRot);
        customer.m_Ani->SetBool(wash ? "Lie" : "Sit", true);
        Frames(2);
    }
    Barber_Pos& Station(const std::string& name) { return *Find<Barber_Pos>("Level01/" + name); }
    Box Bounds(const std::string& path) { return WorldBounds(*Find<MeshRenderer>(path)); }
};

TEST_F(FigurePose, AWaitingCustomerBreathesOnItsSlotFacingTheStations) {
    StartShop();
    const std::vector<CustomerController*> waiting = RunUntilWaiting(2);
    ASSERT_EQ(waiting.size(), 2u);
    const glm::vec3 stations = (Station("Station01").transform()->position() +
                                Station("Station03").transform()->position()) *
                               0.5f;
    for (CustomerController* customer : waiting) {
        const CharacterRig& rig = Rig(*customer);
        float low = 1e9f, high = -1e9f;
        for (int frame = 0; frame < 240; ++frame) {
            Frames(1);
            ASSERT_LT(
                glm::distance(customer->transform()->position(), customer->waitPos->position()),
                1e-4f)
                << "the root stays on the slot";
            low = std::min(low, rig.head->position().y);
            high = std::max(high, rig.head->position().y);
        }
        EXPECT_GT(high - low, 0.03f) << "the head rises and falls with the breath";
        const glm::vec3 toStations = stations - customer->transform()->position();
        EXPECT_GT(glm::dot(customer->transform()->forward(), toStations), 0);
        EXPECT_GT(glm::dot(rig.head->forward(), toStations), 0) << "the face looks in too";
    }
    EXPECT_NE(Rig(*waiting[0]).breathPhase(), Rig(*waiting[1]).breathPhase())
        << "two customers breathe out of step";
}

TEST_F(FigurePose, EveryLookSitsWithItsLegsClearOfTheCounter) {
    StartShop();
    CustomerController& customer = *RunUntilWaiting(1).front();
    const Barber_Pos& station = Station("Station01");
    const Box counter = Bounds("Level01/Station01/Mirror/Counter");
    const Box seat = Bounds("Level01/Station01/Chair/Seat");
    constexpr float kLegRadius = 0.085f;
    for (int look = 0; look < 4; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        ShowLook(customer, look);
        Seat(customer, station, false);
        const CharacterRig& rig = Rig(customer);
        for (const Transform* knee : {rig.leftKnee.get(), rig.rightKnee.get()}) {
            const Transform& hip = *knee->parent();
            // The leg's line from the hip through the knee to the heel and the toe of the shoe.
            const std::vector<glm::vec3> joints = {hip.position(), knee->position(),
                                                   knee->TransformPoint({0, -0.33f, 0}),
                                                   knee->TransformPoint({0, -0.33f, 0.19f})};
            for (size_t j = 0; j + 1 < joints.size(); ++j)
                for (float t = 0; t <= 1; t += 0.05f) {
                    const glm::vec3 p = glm::mix(joints[j], joints[j + 1], t);
                    EXPECT_FALSE(counter.Contains(p, kLegRadius))
                        << "leg part " << j << " is in the counter";
                }
            EXPECT_GT(hip.position().y - kLegRadius, seat.max.y - 0.02f) << "on the seat";
            EXPECT_GT(joints[2].y, 0.05f) << "the feet stay above the floor";
        }
        customer.m_Ani->SetBool("Sit", false);
    }
}

TEST_F(FigurePose, AWashCustomerLiesWithItsHeadInTheBasinAndTheBarberAtThatEnd) {
    StartShop();
    CustomerController& customer = *RunUntilWaiting(1).front();
    Barber_Pos& station = Station("Station03");
    const Box basin = Bounds("Level01/Station03/Chair/Basin");
    station.BarberBusyState();
    RunFor(1.2);
    for (int look = 0; look < 4; ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        ShowLook(customer, look);
        Seat(customer, station, true);
        const CharacterRig& rig = Rig(customer);
        const glm::vec3 head = rig.head->TransformPoint({0, 0.2f, 0});  // the middle of the face
        EXPECT_TRUE(basin.Contains(rig.head->position())) << "the neck rests on the basin";
        EXPECT_TRUE(basin.Contains(head)) << "the head lies in the basin";
        const glm::vec3 feet = rig.leftKnee->TransformPoint({0, -0.33f, 0});
        const glm::vec3 barber = station.barber->position();
        EXPECT_GT(glm::dot(barber - head, head - feet), 0) << "the barber stands beyond the head";
        EXPECT_LT(glm::distance(glm::vec2(barber.x, barber.z), glm::vec2(head.x, head.z)), 0.8f)
            << "close enough to reach it";
        customer.m_Ani->SetBool("Lie", false);
    }
}

// The scissors come out in the barber's hand while the hands work at a haircut; a hair wash
// works with bare hands.
TEST_F(FigurePose, TheScissorsShowOnlyWhileTheBarberCuts) {
    StartShop();
    struct Case {
        const char* station;
        bool scissors;
    };
    for (const Case c : {Case{"Station01", true}, Case{"Station03", false}}) {
        SCOPED_TRACE(c.station);
        Barber_Pos& station = Station(c.station);
        const CharacterRig& rig = BarberRig(station);
        ASSERT_TRUE(rig.tool);
        EXPECT_FALSE(rig.tool->gameObject()->activeInHierarchy()) << "put away at rest";
        station.BarberBusyState();
        RunFor(1.2);
        station.m_IK->isIK = true;
        Frames(2);
        EXPECT_EQ(rig.tool->gameObject()->activeInHierarchy(), c.scissors);
        const Transform& hand = *rig.tool->parent();
        EXPECT_LT(glm::distance(rig.tool->position(), hand.position()), 0.15f) << "in the hand";
        const glm::vec3 before = hand.position();
        RunFor(0.3);
        EXPECT_GT(glm::distance(hand.position(), before), 0.01f) << "the hands work";
        station.m_IK->isIK = false;
        Frames(2);
        EXPECT_FALSE(rig.tool->gameObject()->activeInHierarchy()) << "put away after";
    }
}

}  // namespace
