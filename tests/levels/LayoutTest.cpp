// The shop layouts as they play: what each purchase opens gets used at once, and customers who
// give up walk off clear of the queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "customers/WaitArea.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "levels/DataManager.h"
#include "levels/LevelManager.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/ShopFixture.h"

namespace {

using State = CustomerController::CustomerState;

// Game seconds within which a station that a purchase opened takes its first customer. Customers
// draw their service at random, so it varies with the seed: about 10 s typically, under 80 s in
// 400 purchases of 40 seeds. A station that no customer may ask for waits for ever.
constexpr double kUsedWithin = 120;
// Closest a customer walking off may come to a slot: two customers' widths.
constexpr float kClearOfSlots = 0.9f;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

class Layout : public ShopFixture, public ::testing::WithParamInterface<int> {
protected:
    // A fresh start at the case's level; `open` object keys of that level hold 1.
    void StartAtLevel(const std::vector<std::string>& open) {
        {
            auto store = SqliteSettingsStore::Open(data.path);
            store->SetInt("LevelNum", GetParam());
            for (const std::string& part : open) store->SetInt(LevelName() + part, 1);
        }
        RunOptions options;
        options.headless = true;
        Start(options);
    }
    std::string LevelName() const { return "Level0" + std::to_string(GetParam()); }
    bool LevelInPlay() { return LevelManager::Instance()->LevelNum() == GetParam(); }

    // One action of a patient player: serve whoever waits at a free station that offers the
    // wanted service, else, when `mayBuy`, buy what the money affords or pay into the gate.
    void PlayRound(bool mayBuy) {
        for (CustomerController* customer : Customers()) {
            if (!customer->CanBeServed()) continue;
            for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>()) {
                if (station->IsBusy() || !station->isMatching(customer->m_BarberKind)) continue;
                TapCustomer(*customer);
                TapStation(*station);
                return;
            }
        }
        const int money = GameManager::Instance()->Money();
        if (mayBuy) {
            for (UnLocak_Base* point : engine().scene.FindObjectsOfType<UnLocak_Base>())
                if (money >= point->totalNeedMoney) {
                    TapWorld(point->transform()->position() + glm::vec3(0, 0.2f, 0));
                    return;
                }
            for (NextLevel* gate : engine().scene.FindObjectsOfType<NextLevel>())
                if (money > 0) {
                    HoldWorld(gate->transform()->position() + glm::vec3(0, 1.5f, 0), 3);
                    return;
                }
        }
        RunFor(0.25);
    }
};

TEST_P(Layout, EveryPurchaseOpensAStationThatTakesACustomerSoon) {
    StartAtLevel({});
    struct Opened {
        Ref<Barber_Pos> station;
        std::string by;
        double at;
    };
    std::vector<Opened> idle;  // opened by a purchase, no customer taken yet
    std::set<std::string> bought;
    while (LevelInPlay() && engine().clock.time < 900) {
        const double now = engine().clock.time;
        for (UnLocak_Base* point : engine().scene.FindObjectsOfType<UnLocak_Base>(true)) {
            const std::string& name = point->gameObject()->name;
            if (bought.count(name) ||
                engine().settings().GetInt(DataManager::ObjectKey(*point->gameObject()), -1) != 0)
                continue;
            bought.insert(name);
            const size_t before = idle.size();
            for (const Ref<GameObject>& shown : point->UnlockedObj)
                if (Barber_Pos* station = shown ? shown->GetComponent<Barber_Pos>() : nullptr)
                    idle.push_back({station, name, now});
            EXPECT_GT(idle.size(), before) << name << " opens no station";
        }
        std::erase_if(
            idle, [](const Opened& opened) { return opened.station && opened.station->IsBusy(); });
        for (const Opened& opened : idle)
            ASSERT_LE(now - opened.at, kUsedWithin)
                << opened.station->gameObject()->name << ", opened by " << opened.by << " at "
                << opened.at << " s, has taken no customer";
        PlayRound(idle.empty());
    }
    EXPECT_FALSE(LevelInPlay()) << LevelName() << " was not finished";
    EXPECT_FALSE(bought.empty());
}

TEST_P(Layout, CustomersWhoGiveUpWalkClearOfTheQueueAndStopOffEverySlot) {
    StartAtLevel({"WaitArea01", "WaitArea02", "WaitArea03", "WaitArea04", "WaitArea05"});
    Frames(2);
    std::vector<glm::vec3> slots;
    for (WaitArea* area : engine().scene.FindObjectsOfType<WaitArea>())
        slots.push_back(area->startPos->position());
    ASSERT_GE(slots.size(), 4u);

    // Followed from the turn to walk off until put away at the end of the walk.
    struct Leaver {
        Ref<CustomerController> customer;
        glm::vec3 slot;
        glm::vec3 last;
    };
    std::vector<Leaver> walking;
    std::vector<bool> slotLeft(slots.size(), false);
    int arrived = 0;
    while (engine().clock.time < 120) {
        Frames(1);
        std::erase_if(walking, [&](const Leaver& leaver) {
            if (leaver.customer && leaver.customer->gameObject()->activeInHierarchy()) return false;
            ++arrived;
            for (const glm::vec3& slot : slots)
                EXPECT_GE(GroundDistance(slot, leaver.last), kClearOfSlots) << "stops on a slot";
            return true;
        });
        for (CustomerController* customer : Customers()) {
            if (customer->customerState != State::Leave) continue;
            auto leaver = std::ranges::find(walking, customer,
                                            [](const Leaver& l) { return l.customer.get(); });
            if (leaver == walking.end())
                leaver =
                    walking.insert(walking.end(), {customer, customer->waitPos->position(), {}});
            leaver->last = customer->transform()->position();
            for (size_t i = 0; i < slots.size(); ++i) {
                if (slots[i] == leaver->slot) {
                    slotLeft[i] = true;
                    continue;
                }
                ASSERT_GE(GroundDistance(slots[i], leaver->last), kClearOfSlots)
                    << "a customer leaving the slot at x " << leaver->slot.x << ", z "
                    << leaver->slot.z << " passes the slot at x " << slots[i].x << ", z "
                    << slots[i].z;
            }
        }
    }
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_TRUE(slotLeft[i]) << "nobody gave up at the slot at x " << slots[i].x << ", z "
                                 << slots[i].z;
    EXPECT_GT(arrived, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Layout, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level0" + std::to_string(info.param);
                         });

}  // namespace
