// Whole levels played through taps and holds only, at a fixed frame duration.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "levels/LevelManager.h"
#include "levels/LevelMessage.h"
#include "levels/ProcessManager.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/Text.h"
#include "support/ShopFixture.h"

namespace {

using State = CustomerController::CustomerState;

// Plays the shop by repeating PlayRound, which does at most one thing and returns, so the next
// round looks at the scene afresh instead of going on with lists that the action may have made
// stale.
class LevelPlay : public ShopFixture {
protected:
    // One round of what a good player does: serve whoever waits at a free matching station,
    // buy what the account affords, and hold the gate while there is money.
    void PlayRound() {
        // Collected at the start of each round, before any tap can send a customer away. The
        // search compares the raw pointers inside the references, so a customer seen in many
        // rounds is listed once.
        if (LevelNumber() == 1)
            for (CustomerController* customer : Customers())
                if (std::ranges::find(level01Customers, customer, &Ref<CustomerController>::get) ==
                    level01Customers.end())
                    level01Customers.emplace_back(customer);
        // Serving comes before spending. A customer whose kind has no free station is passed over,
        // so one blocked customer does not hold up those behind.
        for (CustomerController* customer : Customers()) {
            if (!customer->CanBeServed()) continue;
            Barber_Pos* station = FreeStationFor(customer->m_BarberKind);
            if (!station) continue;
            TapCustomer(*customer);
            TapStation(*station);
            return;
        }
        // A point is tapped only when the account covers its whole price; with 150 in hand, a
        // point priced 200 is left for a later round.
        for (UnLocak_Base* point : engine().scene.FindObjectsOfType<UnLocak_Base>())
            if (GameManager::Instance()->Money() >= point->totalNeedMoney) {
                TapWorld(point->transform()->position() + glm::vec3(0, 0.2f, 0));
                return;
            }
        // Unlike an unlock point, the gate is held with any money at all, so its price can be paid
        // over several rounds.
        for (NextLevel* gate : engine().scene.FindObjectsOfType<NextLevel>())
            if (GameManager::Instance()->Money() > 0) {
                HoldWorld(gate->transform()->position() + glm::vec3(0, 1.5f, 0), 3);
                return;
            }
        // Nothing could be done, so time has to pass here; otherwise the loops that wait on the
        // clock would spin for ever.
        RunFor(0.25);
    }
    // Returns the first idle station that matches, or null when all matching ones are busy or
    // there are none.
    Barber_Pos* FreeStationFor(BarberKind kind) {
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            if (!station->IsBusy() && station->isMatching(kind)) return station;
        return nullptr;
    }
    int LevelNumber() { return LevelManager::Instance()->LevelNum(); }
    // The limit is in game seconds and is checked between rounds, so the last round may run a
    // little past it. The result tells reaching the level from running out of time.
    bool PlayUntilLevel(int number, double limit) {
        const double end = engine().clock.time + limit;
        while (LevelNumber() < number && engine().clock.time < end) PlayRound();
        return LevelNumber() >= number;
    }
    // Reduces each progression event to its status, its step and, when present, its score, as in
    // "Complete FirstStep 200" or "Start SecondStep". Other events are skipped, and file order is
    // kept.
    std::vector<std::string> AnalyticsLines() {
        std::vector<std::string> lines;
        std::ifstream in(data / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto event = nlohmann::json::parse(line);
            if (event["event"] != "progression") continue;
            std::string shown = event["status"].get<std::string>() + " " +
                                event["progression02"].get<std::string>();
            if (event.contains("score")) shown += " " + std::to_string(event["score"].get<int>());
            lines.push_back(shown);
        }
        return lines;
    }
    SettingsStore& Store() { return engine().settings(); }

    // Every customer met while Level01 was played; pooled customers are never reused, and
    // those given back early may be gone.
    std::vector<Ref<CustomerController>> level01Customers;
};

TEST_F(LevelPlay, Level01FromAnEmptyStoreToLevel02ThroughTapsAndHolds) {
    Start();
    ASSERT_TRUE(PlayUntilLevel(2, 900)) << "money " << GameManager::Instance()->Money();
    RecordProperty("gameSeconds", static_cast<int>(engine().clock.time));
    Frames(2);
    EXPECT_EQ(Object("Canvas/LevelText")->GetComponent<Text>()->text, "Level 02");
    EXPECT_EQ(Store().GetInt("LevelNum", 0), 2);
    for (const SettingsStore::Entry& entry : Store().List())
        EXPECT_FALSE(entry.key.starts_with("Level01"))
            << entry.key << " is a key of the finished level";
    // ThirdStep starts but no completion is expected for it; the closing "Start FirstStep" comes
    // from the level that follows.
    EXPECT_EQ(AnalyticsLines(),
              (std::vector<std::string>{"Start FirstStep", "Complete FirstStep 200",
                                        "Start SecondStep", "Complete SecondStep 200",
                                        "Start ThirdStep", "Start FirstStep"}));
    ASSERT_FALSE(level01Customers.empty());
    // A reference that has become null passes as well, since a destroyed customer cannot be
    // active.
    for (const Ref<CustomerController>& customer : level01Customers)
        EXPECT_FALSE(customer && customer->gameObject()->activeInHierarchy())
            << "no customer of Level01 is active";
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel()->name, "Level02");
    EXPECT_FALSE(Object("LevelParent/Level01")->activeSelf());
}

TEST_F(LevelPlay, ARestartMidLevelShowsWhatWasUnlockedWithNoStepCurrent) {
    Start();
    // The default of -1 tells a key never written from the stored 0 that marks the point as
    // bought.
    const double end = engine().clock.time + 600;
    while (Store().GetInt("Level01UnLock01", -1) != 0 && engine().clock.time < end) PlayRound();
    ASSERT_EQ(Store().GetInt("Level01UnLock01", -1), 0) << "the first unlock point was bought";
    RunFor(1);
    // Read after the extra second, as the last thing before the restart, so that it is the balance
    // the new game has to show.
    const int money = GameManager::Instance()->Money();

    Start();  // a new game on the same data folder
    Frames(2);
    EXPECT_EQ(GameManager::Instance()->Money(), money);
    EXPECT_TRUE(Station("Station01") && Station("Station01")->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Station("Station02") && Station("Station02")->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Object("Level01/Station03")->activeSelf());
    EXPECT_FALSE(Object("Level01/UnLock01")->activeSelf());
    EXPECT_TRUE(Object("Level01/UnLock02")->activeSelf())
        << "shown by the step its purchase started";
    EXPECT_EQ(Object("Level01/Process")->GetComponent<ProcessManager>()->currentProcess.get(),
              nullptr);
}

// Calls NextLevel directly instead of paying at the gate, since only the parking of finished
// levels matters here.
TEST_F(LevelPlay, OnlyTheLevelFinishedLastStaysParked) {
    Start();
    Frames(2);
    // Held as a Ref because the second change destroys this level; the Ref then tests false, where
    // a raw pointer would dangle.
    Ref<GameObject> first = LevelManager::Instance()->CurrentLevel();
    LevelManager::Instance()->NextLevel();
    Frames(2);
    Ref<GameObject> second = LevelManager::Instance()->CurrentLevel();
    EXPECT_TRUE(first && !first->activeSelf()) << "parked, as a level change leaves it";
    LevelManager::Instance()->NextLevel();
    Frames(2);
    EXPECT_FALSE(first) << "a level parked before the last one is gone";
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->activeSelf());
    Transform* parked = Object("LevelParent")->transform();
    // Asserted before the child is fetched, so that GetChild(0) has something to return.
    ASSERT_EQ(parked->childCount(), 1);
    EXPECT_EQ(parked->GetChild(0)->gameObject(), second.get());
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel()->name, "Level03");
    EXPECT_TRUE(LevelManager::Instance()->CurrentLevel()->activeInHierarchy());
}

}  // namespace
