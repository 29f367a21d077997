// A settings database that cannot be written (a full disk): the run plays on with its own
// values, says so once, and saves everything it kept as soon as the disk has room again.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "economy/GameManager.h"
#include "platform/core/Log.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/RunBinary.h"
#include "support/SavedData.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

namespace {

// While it lives, no file of this process can grow or be written past its first byte, as on a
// full disk; Room() gives the space back.
class FullDisk {
public:
    FullDisk() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit full = before;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { Room(); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void Room() { setrlimit(RLIMIT_FSIZE, &before); }

private:
    rlimit before{};
};

int LinesWith(const MemoryLogSink& log, const std::string& part) {
    int count = 0;
    for (const std::string& line : log.lines) count += line.find(part) != std::string::npos;
    return count;
}

class UnwritableStore : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(log); }
    void TearDown() override { Log::RemoveSink(log); }

    TempDir data;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
};

TEST_F(UnwritableStore, ReadsSeeTheRunsChangesUntilTheDiskHasRoomAndThenAllAreSavedAsOne) {
    SqliteSettingsStore store(data.path);
    store.SetInt("TotalMoney", 100);
    store.SetInt("Level01Station02", -1);
    {
        FullDisk full;
        store.SetInt("TotalMoney", 90);
        store.DeleteKey("Level01Station02");
        {
            SettingsStore::Batch purchase(store);
            store.SetInt("TotalMoney", 40);
            store.SetInt("Level01UnLock01", 0);
            EXPECT_EQ(store.GetInt("TotalMoney", -1), 40) << "inside the batch";
        }
        // A held gate pays every frame.
        for (int frame = 0; frame < 300; ++frame) {
            SettingsStore::Batch payment(store);
            store.SetInt("Level01GateCurrentNeedMoney", 300 - frame);
        }
        EXPECT_TRUE(store.Unsaved());
        EXPECT_EQ(store.GetInt("TotalMoney", -1), 40);
        EXPECT_EQ(store.GetInt("Level01UnLock01", -1), 0);
        EXPECT_FALSE(store.HasKey("Level01Station02"));
        EXPECT_EQ(store.GetInt("Level01GateCurrentNeedMoney", -1), 1);
        EXPECT_EQ(store.List().size(), 3u) << "the listing sees the run's changes too";
        const Stored onDisk = ReadStore(data.path);
        EXPECT_EQ(onDisk.Int("TotalMoney"), 100) << "nothing half-saved reached the file";
        EXPECT_EQ(onDisk.Int("Level01Station02"), -1);
        EXPECT_EQ(LinesWith(*log, "could not be written"), 1) << "said once, not once a write";
        full.Room();
        store.SetInt("sound", 0);
    }
    EXPECT_FALSE(store.Unsaved());
    const Stored saved = ReadStore(data.path);
    EXPECT_EQ(saved.integrity, "ok");
    EXPECT_EQ(saved.Int("TotalMoney"), 40);
    EXPECT_EQ(saved.Int("Level01UnLock01"), 0);
    EXPECT_FALSE(saved.Int("Level01Station02"));
    EXPECT_EQ(saved.Int("Level01GateCurrentNeedMoney"), 1);
    EXPECT_EQ(saved.Int("sound"), 0);
    EXPECT_EQ(LinesWith(*log, "is written to"), 1) << "the recovery is said once";
}

TEST_F(UnwritableStore, WhatTheRunKeptIsSavedWhenTheStoreClosesWithRoomAgain) {
    {
        SqliteSettingsStore store(data.path);
        store.SetInt("LevelNum", 1);
        FullDisk full;
        store.SetInt("LevelNum", 2);
        full.Room();
    }
    EXPECT_EQ(ReadStore(data.path).Int("LevelNum"), 2);
}

// Run as a user who may only read the folder (root may write anything, so it plays as nobody):
// the saved progress is read and played on, where the game used to start over from nothing.
TEST_F(UnwritableStore, AReadOnlyFolderIsReadAndPlayedOnWithTheRunsOwnChanges) {
    {
        SqliteSettingsStore store(data.path);
        store.SetInt("TotalMoney", 500);
    }
    TempDir out;
    const std::string dump = out / "dump.json";
    std::string user;
    if (geteuid() == 0) {
        user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        chmod(data.path.c_str(), 0755);
        chmod(out.path.c_str(), 0777);
    } else {
        chmod((data / "settings.db").c_str(), 0444);
        chmod(data.path.c_str(), 0555);
    }
    std::string output;
    FILE* pipe =
        popen((user + BARBERSHOP_BINARY + " --headless --seconds 1 --fixed-dt 0.02 --data-dir " +
               data.path + " --dump-state " + dump + " 2>&1")
                  .c_str(),
              "r");
    ASSERT_TRUE(pipe);
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << output;
    chmod(data.path.c_str(), 0700);
    EXPECT_NE(output.find("can only be read"), std::string::npos) << output;
    EXPECT_EQ(output.find("could not be"), std::string::npos) << "said once: " << output;

    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded()) << output;
    bool stationShown = false;
    int money = -1;
    for (const auto& object : state["objects"]) {
        if (object["path"] == "Level01/Station01") stationShown = object["activeSelf"].get<bool>();
        for (const auto& component : object["components"])
            if (component["type"] == "GameManager") money = component["money"].get<int>();
    }
    EXPECT_TRUE(stationShown) << "the first step opened the shop from the run's own keys";
    EXPECT_EQ(money, 500) << "the saved money was read";
    EXPECT_EQ(ReadStore(data.path).Int("TotalMoney"), 500);
}

// The shop on a disk that fills up before its first frame: with reads that only saw the disk,
// no station showed and a purchase took the money for nothing.
class UnwritableStoreInPlay : public ShopFixture {};

TEST_F(UnwritableStoreInPlay, TheShopOpensAPurchaseRevealsAndThePlayerIsToldOnce) {
    SqliteSettingsStore(data.path).SetInt("TotalMoney", 1000);
    RunOptions options;
    options.headless = true;
    options.dataDir = data.path;
    game = std::make_unique<Game>(options);
    FullDisk full;
    game->Start();
    RunFor(2);
    ASSERT_TRUE(Object("Level01/Station01")->activeSelf()) << "the first step opened the shop";
    EXPECT_TRUE(Object("Canvas/SaveWarning/Notice")->activeSelf()) << "the player is told";
    GameObject* pad = Object("Level01/UnLock01");
    ASSERT_TRUE(pad && pad->activeInHierarchy());
    TapWorld(pad->transform()->position() + glm::vec3(0, 0.2f, 0));
    RunFor(1);
    EXPECT_EQ(GameManager::Instance()->Money(), 850);
    EXPECT_TRUE(Object("Level01/Station02")->activeSelf()) << "what was paid for is revealed";
    RunFor(6);
    EXPECT_FALSE(Object("Canvas/SaveWarning/Notice")->activeSelf())
        << "the notice goes after a while";
    RunFor(30);
    EXPECT_FALSE(Object("Canvas/SaveWarning/Notice")->activeSelf()) << "and is shown once a run";
    EXPECT_EQ(LinesWith(*log, "could not be written"), 1);
    EXPECT_EQ(ReadStore(data.path).Int("TotalMoney"), 1000) << "the disk was full all along";

    full.Room();
    game.reset();  // the game's end is its last chance to save
    const Stored saved = ReadStore(data.path);
    EXPECT_EQ(saved.Int("Level01UnLock01"), 0);
    EXPECT_EQ(saved.Int("Level01Station02"), 1);
    EXPECT_EQ(saved.Int("Level01FirstStep"), 1);
}

}  // namespace
