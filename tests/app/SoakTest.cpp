#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "app/Game.h"
#include "levels/LevelManager.h"
#include "support/TempDir.h"

namespace {

// Of this process, in bytes, as the kernel counts it now.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Two hours of the bot's play, level after level. Every customer served is a new copy of the
// customer template, so memory that grew with each of them would show here.
TEST(Soak, TwoHoursOfAutoplayKeepResidentMemoryFlatAfterTheFirstTenMinutes) {
#if defined(__SANITIZE_ADDRESS__)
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
    const auto playUntil = [&](double seconds) {
        while (game.engine().clock.time < seconds) game.Frame(kFrame);
    };
    playUntil(600);
    const long settled = ResidentBytes();
    const size_t settledObjects = game.engine().scene.ObjectCount();
    playUntil(7200);
    const long after = ResidentBytes();
    EXPECT_GE(LevelManager::Instance()->LevelNum(), 3) << "the bot played on through the levels";
    EXPECT_LT(static_cast<double>(after), static_cast<double>(settled) * 1.05)
        << "resident memory at 10 min " << settled / 1024 << " KiB, at 120 min " << after / 1024 << " KiB";
    EXPECT_LT(game.engine().scene.ObjectCount(), settledObjects * 2)
        << "objects at 10 min " << settledObjects << ", at 120 min " << game.engine().scene.ObjectCount();
}

}  // namespace
