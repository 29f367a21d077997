#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "app/Game.h"
#include "economy/LPoolManager.h"
#include "framework/FuncManager.h"
#include "levels/LevelManager.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace {

// Of this process, in bytes, as the kernel counts it now.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// What a long session could leak: memory, scene objects, and copies that a pool made because the
// copies it had never came back.
struct Census {
    long residentBytes = 0;
    size_t objects = 0;
    std::map<std::string, int> poolCopies;  // by pool key
};

Census Take(Game& game) {
    Census census{ResidentBytes(), game.engine().scene.ObjectCount(), {}};
    for (const Pool& pool : FuncManager::GetManager<LPoolManager>()->pools)
        census.poolCopies[pool.Template()->name] = pool.runTimeSize();
    return census;
}

// Six hours of the bot's play, level after level. Every customer served is a new copy of the
// customer template and every payment a money item in flight, so anything that grew with them
// would show here.
TEST(Soak, SixHoursOfAutoplayKeepMemoryObjectsAndPoolsFlatAfterTheFirstHour) {
#if defined(BARBERSHOP_ASAN)
    // AddressSanitizer holds freed blocks in its quarantine, so resident memory would measure the
    // sanitizer; the plain build checks the game's memory, and the bot's runs here check its use.
    GTEST_SKIP() << "resident memory is not the game's under AddressSanitizer";
#endif
    TempDir data;
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = data.path;
    options.seed = 11;
    constexpr double kFrame = 1.0 / 30.0;
    Game game(options);
    game.Start();
    const auto playUntil = [&](double hours) {
        while (game.engine().clock.time < hours * 3600) game.Frame(kFrame);
    };
    std::map<int, Census> at;
    for (int hours : {1, 3, 6}) {
        playUntil(hours);
        at[hours] = Take(game);
        const Census& census = at[hours];
        std::printf("soak at %d h: level %d, resident %ld KiB, %zu objects, pools:", hours,
                    LevelManager::Instance()->LevelNum(), census.residentBytes / 1024,
                    census.objects);
        for (const auto& [key, copies] : census.poolCopies)
            std::printf(" %s %d", key.c_str(), copies);
        std::printf("\n");
    }
    EXPECT_GE(LevelManager::Instance()->LevelNum(), 10) << "the bot played on through the levels";
    const Census& settled = at[1];
    const Census& last = at[6];
    EXPECT_LT(static_cast<double>(last.residentBytes),
              static_cast<double>(settled.residentBytes) * 1.05)
        << "resident memory at 1 h " << settled.residentBytes / 1024 << " KiB, at 6 h "
        << last.residentBytes / 1024 << " KiB";
    // A level's size varies with the level drawn, so objects may differ by one level's worth.
    EXPECT_LT(last.objects, settled.objects * 3 / 2)
        << "objects at 1 h " << settled.objects << ", at 6 h " << last.objects;
    // A pool holds what is in use at once; a handful more at a busy moment, never one per use.
    for (const auto& [key, copies] : last.poolCopies)
        EXPECT_LE(copies, settled.poolCopies.at(key) + 4)
            << "pool " << key << " at 1 h " << settled.poolCopies.at(key);
}

}  // namespace
