/*
 * Checks how the pool of barber kinds picks what a customer wants. Kinds are kept once each in the
 * order they were added, and CheckKind draws from them: the first kind alone while barberCount is
 * below three, the whole pool from three on or in a level named exactly Level02, and None when the
 * pool is empty.
 */
#include "stations/MatchingManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"

namespace {

struct PoolCase {
    const char* levelName;
    int barberCount;
    size_t kindsDrawn;
};

void PrintTo(const PoolCase& c, std::ostream* out) {
    *out << c.levelName << " with " << c.barberCount;
}

class KindPool : public GameFixture, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(KindPool, CustomersWantTheFirstKindUntilThreeStationsOutsideLevel02) {
    const PoolCase& c = GetParam();
    Start();
    MatchingManager& pool = *MatchingManager::Instance();
    // Stations of the started game may have registered kinds already, so the pool is emptied
    // before the test adds its own.
    pool.Init();
    for (BarberKind kind : {BarberKind::Man, BarberKind::Woman, BarberKind::Man, BarberKind::Tony})
        pool.AddKind(kind);
    ASSERT_EQ(pool.barberKinds,
              (std::vector<BarberKind>{BarberKind::Man, BarberKind::Woman, BarberKind::Tony}));
    LevelManager::Instance()->CurrentLevel()->name = c.levelName;
    GameManager::Instance()->barberCount = c.barberCount;
    std::set<BarberKind> drawn;
    // If three kinds are drawn evenly, the chance that 200 draws miss one is about 3 * (2/3)^200,
    // so the count below is stable in practice.
    for (int i = 0; i < 200; ++i) drawn.insert(pool.CheckKind());
    EXPECT_EQ(drawn.size(), c.kindsDrawn);
    EXPECT_TRUE(drawn.count(BarberKind::Man));
}

INSTANTIATE_TEST_SUITE_P(Table, KindPool,
                         ::testing::Values(PoolCase{"Level01", 2, 1}, PoolCase{"Level01", 3, 3},
                                           PoolCase{"Level03", 0, 1}, PoolCase{"Level02", 0, 3},
                                           PoolCase{"Level02x", 2, 1}),
                         PrintedCaseName());

using KindPoolEmpty = GameFixture;

TEST_F(KindPoolEmpty, GivesNone) {
    Start();
    MatchingManager::Instance()->Init();
    EXPECT_EQ(MatchingManager::Instance()->CheckKind(), BarberKind::None);
}

}  // namespace
