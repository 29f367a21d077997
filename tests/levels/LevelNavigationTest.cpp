// Every level can be walked: from the spawn point customers reach every waiting slot, every
// station's customer spot, the exit and the give-up points beside the slots, both as the level
// opens and with everything unlocked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/CustomerWaitPosManager.h"
#include "customers/WaitArea.h"
#include "platform/nav/Navigation.h"
#include "platform/store/SqliteSettingsStore.h"
#include "stations/Barber_Pos.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"

namespace {

struct WalkCase {
    int level;
    bool everythingOpen;
};

// GoogleTest prints a failing parameter through this, so a report names the level and its state
// instead of raw bytes.
void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << "level " << c.level << (c.everythingOpen ? " all open" : " as it opens");
}

class LevelWalks : public GameFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(LevelWalks, CustomersReachEverySpotFromTheSpawnPoint) {
    const WalkCase& c = GetParam();
    {
        // The store is filled before Start, so the game loads with these values, and the block
        // closes this handle before the game opens the same data.
        auto store = SqliteSettingsStore::Open(data.path);
        store->SetInt("LevelNum", c.level);
        if (c.everythingOpen) {
            // The single 0 in the prefix fits levels 1 to 9 only.
            const std::string name = "Level0" + std::to_string(c.level);
            for (const char* part :
                 {"Station01", "Station02", "Station03", "Station04", "Station05", "WaitArea01",
                  "WaitArea02", "WaitArea03", "WaitArea04", "WaitArea05", "Gate"})
                store->SetInt(name + part, 1);
        }
    }
    Start();
    Frames(3);
    // Scanned after the frames have run, so that the mesh is built from the shop as it now stands,
    // with whatever the stored keys opened.
    Navigation::Get().Scan();
    const CustomerWaitPosManager& route = *CustomerWaitPosManager::Instance();
    const glm::vec3 spawn = route.customerCreatePos->position();
    std::vector<std::pair<std::string, glm::vec3>> targets{
        {"exit", route.customerLeaveEndPos->position()}};
    for (WaitArea* area : engine().scene.FindObjectsOfType<WaitArea>()) {
        const glm::vec3 slot = area->startPos->position();
        targets.emplace_back(area->gameObject()->name, slot);
        // The give-up points lie 8 units to either side of the slot along x: a slot at x = 2 gives
        // -6 and 10.
        for (float side : {-8.0f, 8.0f})
            targets.emplace_back(area->gameObject()->name + " gives up",
                                 slot + glm::vec3(side, 0, 0));
    }
    for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
        targets.emplace_back(station->gameObject()->name, station->customerPos->position());
    // The exit and one waiting area already make four targets: the exit, the slot and its two
    // give-up points. A shop that failed to load its areas and stations would stop here rather
    // than pass with almost nothing checked.
    ASSERT_GE(targets.size(), 4u);
    for (const auto& [name, target] : targets) {
        // A partial path ends short of its target, so it counts as a failure just like an error.
        const Path path = Navigation::Get().FindPath(spawn, target);
        EXPECT_FALSE(path.error || path.partial) << name << " cannot be reached";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWalks,
                         ::testing::Values(WalkCase{1, false}, WalkCase{1, true},
                                           WalkCase{2, false}, WalkCase{2, true},
                                           WalkCase{3, false}, WalkCase{3, true}),
                         PrintedCaseName());

}  // namespace
