// The autoplay bot playing the real levels through the pointer, and the balance timeline built on
// it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/BalanceCommand.h"
#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "support/GameFixture.h"
#include "support/RunBinary.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

class Autoplay : public GameFixture {
protected:
    static RunOptions BotOptions(unsigned long long seed) {
        RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seed = seed;
        return options;
    }
    void StartBot(unsigned long long seed) { Start(BotOptions(seed)); }
    int Level() { return LevelManager::Instance()->LevelNum(); }
    int Money() { return GameManager::Instance()->Money(); }
    // The money every `every` seconds of a run of `seconds` from a fresh start and, last, how
    // many actions the bot took.
    std::vector<int> MoneyOver(unsigned long long seed, double seconds, double every) {
        TempDir fresh;
        RunOptions options = BotOptions(seed);
        options.dataDir = fresh.path;
        Start(options);
        std::vector<int> money;
        for (double at = every; at <= seconds + 1e-9; at += every) {
            RunFor(at - engine().clock.time);
            money.push_back(Money());
        }
        money.push_back(game->autoplay()->actions());
        game.reset();
        return money;
    }
};

// Measured with seed 1 at 1/60 s frames: Level 02 at 128 s and Level 03 at 252 s (with the
// Level02 gate where the camera shows it once a step's pan has zoomed the view in).
constexpr double kLevel03Within = 450;

TEST_F(Autoplay, ReachesLevel03FromAnEmptyStoreThroughThePointerAlone) {
    StartBot(1);
    double level02At = 0;
    while (Level() < 3 && engine().clock.time < kLevel03Within) {
        Frames(60);
        if (Level() >= 2 && level02At == 0) level02At = engine().clock.time;
    }
    ASSERT_GE(Level(), 3) << "after " << engine().clock.time << " s with money " << Money();
    RecordProperty("level02Seconds", static_cast<int>(level02At));
    RecordProperty("level03Seconds", static_cast<int>(engine().clock.time));
    EXPECT_EQ(engine().settings().GetInt("LevelNum", 0), 3);
    EXPECT_GE(Money(), 0);
    EXPECT_GT(game->autoplay()->actions(), 20);
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
    const std::vector<int> first = MoneyOver(7, 120, 10);
    const std::vector<int> again = MoneyOver(7, 120, 10);
    const std::vector<int> other = MoneyOver(8, 120, 10);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_GT(*std::max_element(first.begin(), first.end() - 1), 0)
        << "the bot earned money in two minutes";
}

TEST(BalanceCommand, Level1TimelineNamesTheUnlocksTheGateAndLeavesNoFolder) {
    // A temporary folder of the run's own: balance runs of other tests beside it make theirs.
    TempDir temporary;
    ScopedEnv ownTemporary("TMPDIR", temporary.path);
    RunOptions options;
    std::ostringstream out, err;
    ASSERT_EQ(RunBalanceCommand(1, options, out, err), 0) << out.str() << err.str();
    const std::string timeline = out.str();
    for (const char* line : {"balance: Level01 (level 1), seed 1",
                             "unlock bought: UnLock01 for 150", "unlock bought: UnLock02 for 250",
                             "gate paid: Gate for 400", "customer served: ", "   30.0 s  money ",
                             "summary: level 1 done in ", "2 unlocks for 400, gate 400"})
        EXPECT_NE(timeline.find(line), std::string::npos) << line << "\n" << timeline;
    EXPECT_LT(timeline.find("UnLock01"), timeline.find("UnLock02"));
    EXPECT_LT(timeline.find("UnLock02"), timeline.find("gate paid"));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path)) << "the run left a folder behind";
}

TEST(BalanceCommand, TheBinaryStopsAtTheCapAndSaysTheLevelIsNotDone) {
    const ProcessResult run = RunBinary("balance 2 --seconds 20 --seed 3");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("balance: Level02 (level 2), seed 3"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("summary: level 2 not done in 20 s"), std::string::npos)
        << run.output;
}

}  // namespace
