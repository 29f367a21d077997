// Batches of the settings store: changes saved together, told together, lost together.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/TempDir.h"

namespace {

struct StoreKind {
    const char* name;
    // Takes the data directory, which the Memory case ignores, so that both stores can be opened
    // through one signature.
    std::function<std::unique_ptr<SettingsStore>(const std::string& dataDir)> open;
};

// GoogleTest finds this by argument lookup and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const StoreKind& c, std::ostream* out) { *out << c.name; }

class SettingsStoreBatch : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store = GetParam().open(data.path);
        // The observer is set on the class, not on one store, and it captures this fixture. It
        // reads each value as int64_t, and std::get throws on another type, so tests on this
        // fixture may write integers only.
        SettingsStore::SetChangeObserver([this](const SettingsStore::Change& change) {
            heard.push_back(
                std::string(change.key) +
                (change.value ? "=" + std::to_string(std::get<int64_t>(*change.value)) : " gone"));
        });
    }
    // The lambda points into the fixture, which is destroyed after TearDown, so it must be gone by
    // then.
    void TearDown() override { SettingsStore::SetChangeObserver(nullptr); }

    TempDir data;
    std::unique_ptr<SettingsStore> store;
    std::vector<std::string> heard;
};

TEST_P(SettingsStoreBatch, ChangesAreReadInsideAndToldInOrderWhenTheOutermostBatchEnds) {
    store->SetInt("Old", 1);
    // Drops "Old=1", which was told at once because no batch was open yet.
    heard.clear();
    {
        SettingsStore::Batch outer(*store);
        store->SetInt("LevelNum", 2);
        {
            SettingsStore::Batch inner(*store);
            store->DeleteKey("Old");
        }
        EXPECT_EQ(store->GetInt("LevelNum", 0), 2);
        EXPECT_FALSE(store->HasKey("Old"));
        EXPECT_TRUE(heard.empty()) << "nothing is told before the commit";
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"LevelNum=2", "Old gone"}));
    store->SetInt("After", 3);
    EXPECT_EQ(heard.back(), "After=3") << "outside a batch each change is told at once again";
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsStoreBatch,
    ::testing::Values(
        StoreKind{"Memory",
                  [](const std::string&) -> std::unique_ptr<SettingsStore> {
                      return std::make_unique<MemorySettingsStore>();
                  }},
        StoreKind{"Sqlite", [](const std::string& dir) { return SqliteSettingsStore::Open(dir); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A process killed in the middle of a batch: the next opening finds the store as it was before.
TEST(SettingsStoreBatchCrash, AKillInsideABatchKeepsNoneOfItsChanges) {
    TempDir data;
    // The temporary store dies at the end of this statement, so no SQLite connection is open
    // across the fork.
    SqliteSettingsStore(data.path).SetInt("LevelNum", 1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteSettingsStore store(data.path);
        store.SetInt("Before", 5);
        SettingsStore::Batch batch(store);
        store.SetInt("LevelNum", 2);
        store.DeleteKey("Before");
        // SIGKILL cannot be caught, so neither the batch's destructor nor the store's runs in the
        // child.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells death by the signal from a normal exit through _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));
    SqliteSettingsStore reopened(data.path);
    EXPECT_FALSE(reopened.IsFallback());
    EXPECT_EQ(reopened.GetInt("LevelNum", 0), 1);
    // Reading 5 and not the default 0 shows two things: the first write was kept and the deletion
    // inside the batch was lost.
    EXPECT_EQ(reopened.GetInt("Before", 0), 5)
        << "the write before the batch was committed on its own";
}

}  // namespace
