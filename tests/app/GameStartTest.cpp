/*
 * Checks how a game starts and how its command line is read. One test builds a headless Game
 * inside the test process and inspects the live LevelManager. The tests of stored data and of
 * content start the built binary instead, and judge it by exit status, output and the files it
 * leaves. The parser tests call ParseCommandLine directly and need neither a game nor a folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "framework/NameCode.h"
#include "levels/LevelManager.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

// The copy lets a test spoil one file and leave the real assets alone. No overwrite option is
// given, so a file already present in the target makes the copy throw.
void CopyAssets(const std::string& into) {
    std::filesystem::copy(BARBERSHOP_ASSETS_DIR, into, std::filesystem::copy_options::recursive);
}

TEST(GameStart, AnEmptyStoreStartsAtLevelOneWithItsLabel) {
    TempDir data;
    RunOptions options;
    options.headless = true;
    options.dataDir = data.path;
    options.fixedDt = 1.0 / 60.0;
    Game game(options);
    game.Start();
    game.Frame(1.0 / 60.0);
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->CurrentLevel()->name, "Level01");
    EXPECT_EQ(levels->levelNumText->text, "Level 01");
    EXPECT_TRUE(game.engine().scene.FindByPath("Level01"));
}

TEST(GameStart, AStoredLevelSurvivesARestartOnTheSameDataDirectory) {
    TempDir data;
    // The level is stored by a process of its own, so the run below can learn of it only from the
    // data directory.
    ASSERT_EQ(RunBinary("store set LevelNum 2 --data-dir " + data.path).status, 0);
    ProcessResult run = RunBinary("--headless --seconds 0.1 --fixed-dt 0.02 --data-dir " +
                                  data.path + " --dump-state " + (data / "state.json"));
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream dump(data / "state.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::HasSubstr("\"path\": \"Level02\""));
    EXPECT_THAT(text, ::testing::HasSubstr("\"text\": \"Level 02\""));
}

TEST(GameStart, BadContentStopsBeforePlayWithStatusTwoAndTheError) {
    TempDir folder;
    const std::string assets = folder / "assets";
    CopyAssets(assets);
    // Opening the stream truncates the copied level, and the temporary closes at the end of the
    // statement, so the binary reads the complete new text.
    std::ofstream(assets + "/levels/Level02.json")
        << R"({"name": "Level02", "components": [{"type": "LevelMessage", "nextLevel": "Nowhere"}]})";
    ProcessResult run =
        RunBinary("--headless --seconds 1 --data-dir " + (folder / "data") + " --assets " + assets);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, ::testing::HasSubstr(
                                assets + "/levels/Level02.json: /components/0/nextLevel: "
                                         "dangling reference: no object 'Nowhere' in this file"));
    // This also holds when the data folder itself was never created.
    EXPECT_FALSE(std::filesystem::exists(folder / "data/settings.db"))
        << "nothing is stored before play";

    // The same broken file ends a game run with 2 but the check command with 1, so scripts can
    // tell the two apart.
    ProcessResult check = RunBinary("check --assets " + assets);
    EXPECT_EQ(check.status, 1);
    EXPECT_THAT(check.output, ::testing::HasSubstr("Level02.json: /components/0/nextLevel"));
}

TEST(GameStart, TheGamesOwnContentIsValid) {
    ProcessResult check = RunBinary("check");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_THAT(check.output, ::testing::HasSubstr("all content is valid"));
}

// One refused command line: the arguments without the program name, and the whole text of the
// expected exception.
struct BadLineCase {
    std::vector<std::string> args;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLineCase.
void PrintTo(const BadLineCase& c, std::ostream* out) { *out << c.message; }

class BadCommandLine : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(BadCommandLine, IsRefusedWithAMessage) {
    try {
        ParseCommandLine(GetParam().args);
        // Reached only when nothing was thrown. An exception of another type passes the catch
        // below and GoogleTest reports it as a failure.
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The values sit at the edges of what is accepted: level 0 is one below the lowest, and '2x' must
// be refused whole, not read as 2.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(
        BadLineCase{{"--seconds"}, "--seconds needs a value"},
        BadLineCase{{"--seconds", "ten"}, "--seconds needs a positive number, not 'ten'"},
        BadLineCase{{"--fixed-dt", "-0.5"},
                    "--fixed-dt needs a frame duration from 0.0001 to 1 second, not '-0.5'"},
        BadLineCase{{"--seed", "-3"}, "--seed needs a whole number, not '-3'"},
        BadLineCase{{"--fly"}, "unknown option '--fly'"},
        BadLineCase{{"balance"}, "balance needs a level number"},
        BadLineCase{{"balance", "0"}, "balance needs a level number from 1, not '0'"},
        BadLineCase{{"balance", "2x"}, "balance needs a level number from 1, not '2x'"}),
    PrintedCaseName());

TEST(CommandLineParse, ReadsARunAndAStoreCommand) {
    CommandLine run = ParseCommandLine({"--headless", "--seconds", "30", "--fixed-dt", "0.02",
                                        "--seed", "9", "--data-dir", "/tmp/d", "--log", "/tmp/l"});
    EXPECT_EQ(run.kind, CommandLine::Kind::Run);
    EXPECT_TRUE(run.run.headless);
    EXPECT_EQ(*run.run.seconds, 30);
    EXPECT_EQ(*run.run.fixedDt, 0.02);
    EXPECT_EQ(run.run.seed, 9u);
    EXPECT_EQ(run.run.dataDir, "/tmp/d");
    CommandLine store = ParseCommandLine({"store", "set", "LevelNum", "3", "--data-dir", "/tmp/d"});
    EXPECT_EQ(store.kind, CommandLine::Kind::Store);
    // The word store and the --data-dir pair are taken out, so the tool sees only its own
    // arguments.
    EXPECT_EQ(store.toolArgs, (std::vector<std::string>{"set", "LevelNum", "3"}));
    EXPECT_EQ(store.run.dataDir, "/tmp/d");
}

TEST(CommandLineParse, ReadsTheSwitchesAndABalanceRun) {
    CommandLine run = ParseCommandLine({"--autoplay", "--stats", "--dev"});
    EXPECT_TRUE(run.run.autoplay);
    EXPECT_TRUE(run.run.stats);
    EXPECT_TRUE(run.run.dev);
    EXPECT_FALSE(ParseCommandLine({}).run.dev) << "the developer keys are off unless asked for";
    // The level goes to balanceLevel, while the options after it fill the same run fields as for a
    // plain game.
    CommandLine balance = ParseCommandLine({"balance", "2", "--seconds", "600", "--seed", "4"});
    EXPECT_EQ(balance.kind, CommandLine::Kind::Balance);
    EXPECT_EQ(balance.balanceLevel, 2);
    EXPECT_EQ(*balance.run.seconds, 600);
    EXPECT_EQ(balance.run.seed, 4u);
}

}  // namespace
