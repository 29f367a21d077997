// The saved data survives the game being killed at any moment: the built binary plays with the
// bot and is killed with SIGKILL again and again on one data folder, and after every kill the
// database is sound, the game starts, and money, level and object keys agree with each other.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"
#include "support/RunBinary.h"
#include "support/Sanitizers.h"
#include "support/SavedData.h"
#include "support/ScriptedInputFixture.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What the content says about one level: the keys its level change deletes, and its prices.
struct LevelFacts {
    std::string prefix;                  // "Level01"
    std::set<std::string> deletedKeys;   // object keys of its DeleteSingleData objects
    std::map<std::string, int> unlocks;  // object key -> price
    std::string gateKey;
    int gatePrice = 0;
};

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

const Json* ComponentOf(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& component : object["components"])
        if (component.value("type", "") == type) return &component;
    return nullptr;
}

int PriceOf(const Json& object, const Json& templateRoot, const std::string& type) {
    if (object.contains("overrides") && object["overrides"].contains(".") &&
        object["overrides"]["."].contains(type) &&
        object["overrides"]["."][type].contains("totalNeedMoney"))
        return object["overrides"]["."][type]["totalNeedMoney"].get<int>();
    return ComponentOf(templateRoot, type)->at("totalNeedMoney").get<int>();
}

void Collect(const Json& object, const fs::path& templates, LevelFacts& level) {
    const std::string key = level.prefix + object.value("name", "");
    Json root = Json::object();
    if (object.contains("template"))
        root = ReadJson(templates / (object["template"].get<std::string>() + ".json"));
    if (ComponentOf(object, "DeleteSingleData") || ComponentOf(root, "DeleteSingleData"))
        level.deletedKeys.insert(key);
    if (ComponentOf(root, "UnLocak_Base"))
        level.unlocks[key] = PriceOf(object, root, "UnLocak_Base");
    if (ComponentOf(root, "NextLevel")) {
        level.gateKey = key;
        level.gatePrice = PriceOf(object, root, "NextLevel");
    }
    if (object.contains("children"))
        for (const Json& child : object["children"]) Collect(child, templates, level);
}

std::vector<LevelFacts> ReadLevels() {
    const fs::path assets = BARBERSHOP_ASSETS_DIR;
    std::vector<LevelFacts> levels;
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "Level%02d.json", number);
        if (!fs::exists(assets / "levels" / name)) break;
        const Json file = ReadJson(assets / "levels" / name);
        LevelFacts level;
        level.prefix = file["name"].get<std::string>().substr(0, 7);
        if (file.contains("children"))
            for (const Json& child : file["children"]) Collect(child, assets / "templates", level);
        levels.push_back(std::move(level));
    }
    return levels;
}

// Money plus everything it has bought, by the store and the content: a purchase moves money into
// a stored unlock or gate payment, so this never falls unless a spend was saved without what it
// bought. Empty beyond the levels the content lists (those are drawn at random).
std::optional<long long> Wealth(const Stored& stored, const std::vector<LevelFacts>& levels) {
    const long long level = stored.Int("LevelNum").value_or(1);
    if (level > static_cast<long long>(levels.size())) return std::nullopt;
    long long wealth = stored.Int("TotalMoney").value_or(0);
    for (long long i = 0; i < level; ++i) {
        const LevelFacts& facts = levels[static_cast<size_t>(i)];
        const bool finished = i + 1 < level;
        for (const auto& [key, price] : facts.unlocks)
            if (finished || stored.Int(key) == 0) wealth += price;
        if (finished)
            wealth += facts.gatePrice;
        else if (const auto remaining = stored.Int(facts.gateKey + "CurrentNeedMoney"))
            wealth += facts.gatePrice - *remaining;
    }
    return wealth;
}

// Starts the binary with `arguments`, its output thrown away.
pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{BARBERSHOP_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Kills `pid` and reaps it; false when it had already ended by itself.
bool KillRunning(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

unsigned long long HarnessSeed() {
    if (const char* text = std::getenv("BARBERSHOP_CRASH_SEED"); text && *text)
        return std::strtoull(text, nullptr, 10);
    return 20240611;
}

TEST(CrashSafety, KilledAtRandomMomentsTheSavedDataStaysSoundAndConsistent) {
    const std::vector<LevelFacts> levels = ReadLevels();
    ASSERT_GE(levels.size(), 2u);
    const unsigned long long seed = HarnessSeed();
    std::cout << "crash harness seed " << seed << " (repeat with BARBERSHOP_CRASH_SEED=" << seed
              << ")\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 draw(seed);
    TempDir data;
#if defined(BARBERSHOP_ASAN)
    // The sanitized runs look for memory errors in what a kill interrupts; the plain suite's
    // hundred kills reach the rarer moments.
    constexpr int kKills = 25;
#else
    constexpr int kKills = 100;
#endif
    long long lastLevel = 1;
    long long lastWealth = 0;
    int levelChanges = 0;
    int playthroughs = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of seed " + std::to_string(seed));
        // Most runs step at a fixed frame duration as fast as they can, so the shop gets far
        // enough for unlocks and level changes; the others pace to real time.
        const bool fast = kill % 4 != 3;
        std::vector<std::string> arguments{
            "--headless", "--autoplay", "--data-dir", data.path,
            "--seconds",  "100000",     "--seed",     std::to_string(kill + 1)};
        if (fast) arguments.insert(arguments.end(), {"--fixed-dt", "0.0166666667"});
        const pid_t game = Spawn(arguments);
        ASSERT_GT(game, 0);
        const int lifeMs = std::uniform_int_distribution<int>(30, 900)(draw);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs));
        ASSERT_TRUE(KillRunning(game)) << "the game ended by itself after " << lifeMs << " ms";

        const Stored stored = ReadStore(data.path);
        ASSERT_EQ(stored.integrity, "ok");
        const long long money = stored.Int("TotalMoney").value_or(0);
        const long long level = stored.Int("LevelNum").value_or(1);
        EXPECT_GE(money, 0);
        EXPECT_GE(level, lastLevel) << "the level number went back";
        if (level > lastLevel) ++levelChanges;
        // A level change saves the new number and deletes the finished level's keys as one.
        // Beyond the listed levels each one is drawn at random and may be the one just finished.
        if (level >= 2 && level <= static_cast<long long>(levels.size())) {
            for (const std::string& key : levels[static_cast<size_t>(level - 2)].deletedKeys)
                EXPECT_FALSE(stored.Int(key))
                    << key << " outlived its level's change to level " << level;
        }
        if (const auto wealth = Wealth(stored, levels)) {
            EXPECT_GE(*wealth, lastWealth)
                << "money was spent without what it bought being saved (money " << money
                << ", level " << level << ")";
            lastWealth = *wealth;
        }
        lastLevel = level;

        const ProcessResult restart = RunBinary("--headless --seconds 0.5 --data-dir " + data.path);
        ASSERT_EQ(restart.status, 0) << restart.output;
        // Past the listed levels little is left to check: the shop starts over in the same
        // folder, so the kills keep landing in level changes that can be checked.
        if (level > static_cast<long long>(levels.size())) {
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::remove(data / (std::string("settings.db") + suffix));
            lastLevel = 1;
            lastWealth = 0;
            ++playthroughs;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "crash harness: " << kKills << " kills in " << wall << " s, " << levelChanges
              << " level changes, " << playthroughs
              << " games played past the last listed level, then level " << lastLevel << "\n";
    RecordProperty("wallSeconds", static_cast<int>(wall));
    RecordProperty("levelReached", static_cast<int>(lastLevel));
}

// The level change killed right after each of its saved changes, in a child process that plays
// the gate of a Level01 store paid all but 1: the next run finds the old level whole or the new
// one whole, never the new number beside the finished level's keys.
class LevelChangeKilled : public ::testing::TestWithParam<int> {};

// Runs in the child: it ends with SIGKILL at the chosen change, or exits with a code that says
// how it went wrong. The child must never return into the test runner.
[[noreturn]] void PlayGateAndDieAt(const std::string& dataDir, int killAt);

[[noreturn]] void PlayGateAndDieAtOrExit(const std::string& dataDir, int killAt) {
    try {
        PlayGateAndDieAt(dataDir, killAt);
    } catch (...) {
        _exit(5);
    }
}

// The game of a forked child, headless on `dataDir`.
std::unique_ptr<Game> ChildGame(const std::string& dataDir) {
    RegisterAllComponents();
    RunOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    auto game = std::make_unique<Game>(options);
    game->Start();
    return game;
}

void PlayGateAndDieAt(const std::string& dataDir, int killAt) {
    const std::unique_ptr<Game> started = ChildGame(dataDir);
    Game& game = *started;
    for (int i = 0; i < 10; ++i) game.Frame(1.0 / 60);
    int seen = -1;
    SettingsStore::SetChangeObserver([&seen, killAt](const SettingsStore::Change& change) {
        if (seen < 0 && change.key == "LevelNum") seen = 0;
        if (seen >= 0 && seen++ == killAt) raise(SIGKILL);
    });
    NextLevel* gate = nullptr;
    for (NextLevel* shown : game.engine().scene.FindObjectsOfType<NextLevel>()) gate = shown;
    if (!gate || !Camera::main()) _exit(3);
    const glm::vec3 at =
        Camera::main()->WorldToScreenPoint(gate->transform()->position() + glm::vec3(0, 1.5f, 0));
    ScriptedInputOf(game.engine()).Queue(InputEvent::MouseDown({at.x, at.y}));
    for (int i = 0; i < 120; ++i) game.Frame(1.0 / 60);
    _exit(seen > 0 ? 0 : 4);
}

TEST_P(LevelChangeKilled, LeavesTheOldLevelOrTheNewOneWhole) {
    const LevelFacts level01 = ReadLevels().at(0);
    TempDir data;
    {
        SqliteSettingsStore store(data.path);
        for (const std::string& key : level01.deletedKeys)
            store.SetInt(key, level01.unlocks.count(key) ? 0 : 1);
        store.SetInt(level01.gateKey, 1);
        store.SetInt(level01.gateKey + "CurrentNeedMoney", 1);
        store.SetInt("TotalMoney", 50);
    }
    const int killAt = GetParam();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlayGateAndDieAtOrExit(data.path, killAt);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child did not reach saved change " << killAt << " of the level change (exit "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    const Stored stored = ReadStore(data.path);
    ASSERT_EQ(stored.integrity, "ok");
    const long long levelNum = stored.Int("LevelNum").value_or(1);
    int keysLeft = 0;
    for (const std::string& key : level01.deletedKeys) keysLeft += stored.Int(key).has_value();
    if (levelNum == 1)
        EXPECT_EQ(keysLeft, static_cast<int>(level01.deletedKeys.size()))
            << "the old level is whole";
    else
        EXPECT_EQ(keysLeft, 0) << "level " << levelNum
                               << " is stored beside keys of the finished level";
}

INSTANTIATE_TEST_SUITE_P(EverySavedChange, LevelChangeKilled, ::testing::Values(0, 1, 2, 4, 8),
                         PrintedCaseName());

class PurchaseKilled : public ::testing::TestWithParam<int> {};

// In the child: taps the first unlock point of a fresh Level01 with enough money and ends with
// SIGKILL at the chosen saved change from the money's on.
[[noreturn]] void BuyAndDieAt(const std::string& dataDir, int killAt) {
    try {
        const std::unique_ptr<Game> started = ChildGame(dataDir);
        Game& game = *started;
        GameObject* point = game.engine().scene.FindByPath("LevelParent/Level01/UnLock01");
        if (!point) point = game.engine().scene.FindByPath("Level01/UnLock01");
        for (int i = 0; i < 1200 && !(point && point->activeInHierarchy()); ++i)
            game.Frame(1.0 / 60);
        if (!point || !point->activeInHierarchy() || !Camera::main()) _exit(3);
        for (int i = 0; i < 60; ++i)
            game.Frame(1.0 / 60);  // the camera settles after the step's pan
        int seen = -1;
        SettingsStore::SetChangeObserver([&seen, killAt](const SettingsStore::Change& change) {
            if (seen < 0 && change.key == "TotalMoney") seen = 0;
            if (seen >= 0 && seen++ == killAt) raise(SIGKILL);
        });
        const glm::vec3 at = Camera::main()->WorldToScreenPoint(point->transform()->position() +
                                                                glm::vec3(0, 0.2f, 0));
        ScriptedInputOf(game.engine()).Tap({at.x, at.y});
        for (int i = 0; i < 30; ++i) game.Frame(1.0 / 60);
        _exit(seen > 0 ? 0 : 4);
    } catch (...) {
        _exit(5);
    }
}

TEST_P(PurchaseKilled, KeepsTheMoneyOrTheStationNeverNeitherNorBoth) {
    TempDir data;
    SqliteSettingsStore(data.path).SetInt("TotalMoney", 1000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) BuyAndDieAt(data.path, GetParam());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child did not reach saved change " << GetParam() << " of the purchase (exit "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    const Stored stored = ReadStore(data.path);
    ASSERT_EQ(stored.integrity, "ok");
    const long long money = stored.Int("TotalMoney").value_or(0);
    const bool bought = stored.Int("Level01UnLock01").value_or(-1) == 0;
    if (bought) {
        EXPECT_EQ(money, 1000 - 150);
        EXPECT_EQ(stored.Int("Level01Station02").value_or(0), 1)
            << "the station it opens is stored open";
    } else {
        EXPECT_EQ(money, 1000) << "the price left the account but nothing was bought";
    }
}

INSTANTIATE_TEST_SUITE_P(EverySavedChange, PurchaseKilled, ::testing::Values(0, 1, 2),
                         PrintedCaseName());

}  // namespace
