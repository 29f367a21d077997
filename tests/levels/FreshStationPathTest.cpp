// A station that has just appeared in the real game, revealed by the level's first step or
// bought at an unlock point through a tap, is in the customers' way: paths go round it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "economy/GameManager.h"
#include "economy/UnLocak_Base.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"

namespace {

struct RevealCase {
    const char* station;
    // The code reads its first character to choose the case, so it must not be null.
    const char* unlockPoint;  // bought through a tap; none: the first step reveals the station
};

void PrintTo(const RevealCase& c, std::ostream* out) {
    *out << c.station << (*c.unlockPoint ? " bought" : " shown by the first step");
}

// Whether a point of the floor lies under the box.
bool Under(const NavFootprint& box, const glm::vec3& point) {
    // Undoing the box's rotation turns the offset from its centre into the box's own axes, so
    // plain range checks work for a turned station. Height is ignored, and a point exactly on the
    // edge counts as outside.
    const glm::vec3 local = glm::inverse(box.rotation) * (point - box.center);
    return std::abs(local.x) < box.halfExtents.x && std::abs(local.z) < box.halfExtents.z;
}

class FreshStationPaths : public ShopFixture, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(FreshStationPaths, GoRoundTheStationFromTheMomentItShows) {
    const RevealCase& c = GetParam();
    Start();
    Frames(2);
    Barber_Pos* station = Find<Barber_Pos>(std::string("Level01/") + c.station);
    ASSERT_NE(station, nullptr);
    const glm::vec3 at = station->transform()->position();
    const auto across = [at] {
        // The end points lie two units either side of the station in z, so a straight line between
        // them would run through its position.
        return Navigation::Get().FindPath(at - glm::vec3(0, 0, 2), at + glm::vec3(0, 0, 2));
    };
    std::vector<Path> paths;
    if (*c.unlockPoint) {
        GameManager& game = *GameManager::Instance();
        // The money has to be there before the tap for the purchase to go through.
        game.UpdateMoney(1000);
        const UnLocak_Base& point = *Find<UnLocak_Base>(std::string("Level01/") + c.unlockPoint);
        const auto isStation = [](const Ref<GameObject>& shown) {
            return shown && shown->GetComponent<Barber_Pos>();
        };
        // Read right before the tap, so the difference is the purchase's alone. Null entries and
        // objects without a Barber_Pos are not expected to count.
        const int before = game.barberCount;
        TapWorld(point.transform()->position() + glm::vec3(0, 0.2f, 0));
        EXPECT_EQ(game.barberCount, before + std::ranges::count_if(point.UnlockedObj, isStation))
            << "the bought stations are counted";
        // Proves that the next path is asked for while the station is still growing; the one after
        // RunFor shows that the detour remains.
        ASSERT_LT(station->transform()->localScale().x, 1.0f) << "still popping in";
        paths.push_back(across());
        RunFor(1);
    }
    paths.push_back(across());
    ASSERT_TRUE(station->gameObject()->activeInHierarchy());
    std::vector<NavFootprint> footprint;
    // Taken after the paths, so the one found during the pop-in is held to the same box as the
    // later one.
    station->GetComponent<BoxCollider>()->AppendNavFootprints(footprint);
    ASSERT_EQ(footprint.size(), 1u);

    for (const Path& path : paths) {
        // A failed or partial path might stop short of the station and pass the crossing check
        // without going round it.
        ASSERT_FALSE(path.error || path.partial);
        for (size_t i = 1; i < path.vectorPath.size(); ++i) {
            const glm::vec3 from = path.vectorPath[i - 1];
            const glm::vec3 to = path.vectorPath[i];
            // Samples lie at most 0.05 apart: a leg of 0.12 gives 2 + 1 = 3 steps of 0.04. The
            // added one also keeps the division below from being by zero when two points coincide.
            const int steps = static_cast<int>(glm::distance(from, to) / 0.05f) + 1;
            for (int s = 0; s <= steps; ++s) {
                const glm::vec3 point =
                    glm::mix(from, to, static_cast<float>(s) / static_cast<float>(steps));
                ASSERT_FALSE(Under(footprint.front(), point))
                    << "a path crosses " << c.station << " at " << point.x << ", " << point.z;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FreshStationPaths,
                         ::testing::Values(RevealCase{"Station01", ""},
                                           RevealCase{"Station02", "UnLock01"}),
                         PrintedCaseName());

}  // namespace
