// The developer key R restarts the level in play: a new copy of it resumes from its saved
// progress, under its own keys, with the managers that keep per-level state started clean.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/CustomerController.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/Text.h"
#include "support/DevGameFixture.h"

namespace {

// The bool parameter goes to StartGame as the dev switch, so one test body covers both the key
// that restarts and the key that does nothing.
class RestartKey : public DevGameFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Level01 with its first unlock point bought: two stations and three waiting slots open.
    void StartMidLevel01(bool dev) {
        {
            // The inner block destroys the store before StartGame runs, so these writes are
            // finished when the game starts.
            SqliteSettingsStore store(data.path);
            for (const char* shown : {"FirstStep", "Station01", "Station02", "WaitArea01",
                                      "WaitArea02", "WaitArea03", "UnLock02", "Arrow02"})
                store.SetInt(std::string("Level01") + shown, 1);
            store.SetInt("Level01UnLock01", 0);
            store.SetInt("TotalMoney", 30);
        }
        StartGame(dev);
        RunFor(20);  // customers come in and queue
    }
    LevelManager& Levels() { return *LevelManager::Instance(); }
    // Looks in the level in play at the time of the call, so after the restart it reads the new
    // copy. The path must exist there, as the result is dereferenced at once.
    GameObject* Part(const std::string& path) {
        return Levels().CurrentLevel()->transform()->FindPath(path)->gameObject();
    }
};

TEST_P(RestartKey, ReplacesTheLevelWithAFreshCopyOfItsSavedProgressOnlyInADevRun) {
    const bool dev = GetParam();
    StartMidLevel01(dev);
    Ref<GameObject> before = Levels().CurrentLevel();
    // The restart may destroy customers, so they are held as Ref; the check at the end accepts one
    // that is gone as well as one that is inactive.
    std::vector<Ref<CustomerController>> customers;
    for (CustomerController* customer : engine().scene.FindObjectsOfType<CustomerController>())
        customers.emplace_back(customer);
    // With no customers, the loop over them at the end would pass without checking anything.
    ASSERT_FALSE(customers.empty());
    ASSERT_EQ(GameManager::Instance()->barberCount, 2);

    Press(KeyCode::R);
    Frames(2);
    if (!dev) {
        EXPECT_EQ(Levels().CurrentLevel(), before.get()) << "without --dev the key does nothing";
        return;
    }
    GameObject* restarted = Levels().CurrentLevel();
    ASSERT_NE(restarted, before.get());
    EXPECT_EQ(restarted->name, "Level01");
    EXPECT_EQ(restarted->transform()->parent(), nullptr)
        << "at the scene root, so its keys keep their prefix";
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->activeSelf());
    EXPECT_EQ(before->transform()->parent(), Levels().levelParent->transform());
    // Level keys begin with a seven-character level name, such as Level01. The first seven
    // characters of LevelParent are LevelPa, which marks a key named after the wrong object.
    for (const SettingsStore::Entry& entry : engine().settings().List())
        EXPECT_FALSE(entry.key.starts_with("LevelPa"))
            << entry.key << " is named after LevelParent";
    EXPECT_TRUE(Part("Station02")->activeSelf());
    EXPECT_TRUE(Part("WaitArea03")->activeSelf());
    EXPECT_FALSE(Part("UnLock01")->activeSelf());
    EXPECT_TRUE(Part("UnLock02")->activeSelf());

    // Counts carried over from the old copy would add up: 2 + 2 stations would read 4 and 3 + 3
    // waiting slots would read 6.
    EXPECT_EQ(GameManager::Instance()->barberCount, 2) << "each open station counted once";
    EXPECT_EQ(CustomerWaitPosManager::Instance()->WaitPosCount(), 3)
        << "each open slot queued once";
    for (const Ref<CustomerController>& customer : customers)
        EXPECT_FALSE(customer && customer->gameObject()->activeInHierarchy())
            << "no customer of the old copy stays";
    EXPECT_EQ(Levels().LevelNum(), 1);
    EXPECT_EQ(Levels().levelNumText->text, "Level 01");
    EXPECT_EQ(GameManager::Instance()->Money(), 30);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDev, RestartKey, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Dev" : "Plain");
});

}  // namespace
