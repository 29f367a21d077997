// The bot's play level after level, watched at every level change: the saved data then holds no
// key of any level (the finished one's went with the change, and no other's was left behind), the
// finished level's gate took exactly what it asked, the next one asks its full price, and the view
// blends back to the first camera. Beyond the listed levels each one is drawn at random, so levels
// are played again.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "customers/CustomerController.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "framework/NameCode.h"
#include "levels/BaseProcess.h"
#include "levels/DataManager.h"
#include "levels/LevelManager.h"
#include "levels/ProcessManager.h"
#include "platform/content/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"
#include "support/Sanitizers.h"

namespace {

constexpr double kBotFrame = 1.0 / 30.0;

// Hears every saved change while it lives. A gate payment saves the account and then the gate's
// remaining cost in one commit, so the account's drop just before that write is what the gate took.
class LevelChangeWatch {
public:
    LevelChangeWatch() {
        for (const TemplateRef& level : LevelManager::Instance()->levels)
            prefixes.insert(level->name.substr(0, 7));
        money = GameManager::Instance()->Money();
        ReadGate();
        SettingsStore::SetChangeObserver(
            [this](const SettingsStore::Change& change) { Changed(change); });
    }
    ~LevelChangeWatch() { SettingsStore::SetChangeObserver(nullptr); }
    LevelChangeWatch(const LevelChangeWatch&) = delete;
    LevelChangeWatch& operator=(const LevelChangeWatch&) = delete;

    // After each frame: the frame that changed the level has loaded the next one by now.
    void AfterFrame() {
        if (framesToWatchCustomers > 0) {
            --framesToWatchCustomers;
            CheckCustomers();
        }
        if (!levelChanged) return;
        framesToWatchCustomers = kCustomerWatchFrames;
        levelChanged = false;
        const GameManager& game = *GameManager::Instance();
        const CameraBlender* blender = Camera::main()->GetComponent<CameraBlender>();
        if (game.cinema_First->priority != 2 || game.cinema_Second->priority != 1 ||
            blender->defaultBlendTime != 0.8f)
            Fault("the cameras have priorities " + std::to_string(game.cinema_First->priority) +
                  " and " + std::to_string(game.cinema_Second->priority) + ", a blend of " +
                  std::to_string(blender->defaultBlendTime) + " s");
        ReadGate();
        if (owed != gatePrice)
            Fault("the next gate asks " + std::to_string(owed) + " of its price " +
                  std::to_string(gatePrice));
    }

    int changes = 0;
    std::vector<std::string> faults;  // each naming its level change

private:
    void Changed(const SettingsStore::Change& change) {
        const std::optional<int> drop = dropJustBefore;
        dropJustBefore.reset();
        if (change.kind != SettingsStore::Change::Kind::Write) return;
        if (change.key == NameCode::TotalMoney) {
            const int now = static_cast<int>(std::get<int64_t>(*change.value));
            dropJustBefore = money - now;
            money = now;
        } else if (change.key == gateKey && drop) {
            paid += *drop;
        } else if (change.key == NameCode::LevelNum) {
            ++changes;
            levelChanged = true;
            // Told after the change's commit, so the store holds all of it.
            if (paid != owed)
                Fault("the gate took " + std::to_string(paid) + " of the " + std::to_string(owed) +
                      " it asked");
            paid = 0;
            for (const SettingsStore::Entry& entry : Engine::Current().settings().List())
                if (prefixes.contains(entry.key.substr(0, 7))) Fault(entry.key + " is stored");
        }
    }
    // A customer of the finished level that survived the change would hold one of its slots.
    void CheckCustomers() {
        const Transform* level = LevelManager::Instance()->CurrentLevel()->transform();
        for (const CustomerController* customer :
             Engine::Current().scene.FindObjectsOfType<CustomerController>()) {
            const Transform* slot = customer->waitPos.get();
            if (!slot) continue;
            if (slot->root() != level)
                Fault("a customer stands on " + slot->gameObject()->name + " of another level");
        }
    }
    void ReadGate() {
        const NextLevel* gate = LevelManager::Instance()
                                    ->CurrentLevel()
                                    ->GetComponentsInChildren<NextLevel>(true)
                                    .front();
        gateKey = DataManager::ObjectKey(*gate->gameObject()) + NameCode::UnLock_CurrentNeedMoney;
        gatePrice = gate->totalNeedMoney;
        owed = gate->currentNeedMoney;
    }
    void Fault(const std::string& what) {
        faults.push_back("level change " + std::to_string(changes) + " (" + gateKey + "): " + what);
    }

    std::set<std::string> prefixes;  // of every level template
    std::string gateKey;             // the remaining cost of the gate in play
    int gatePrice = 0;
    int owed = 0;  // what the gate asked when its level was loaded
    int money = 0;
    std::optional<int> dropJustBefore;  // set while the last change was the account's
    int paid = 0;                       // into the gate in play
    bool levelChanged = false;
    // The frames after a change in which a customer spawned just before it could still show.
    static constexpr int kCustomerWatchFrames = 150;
    int framesToWatchCustomers = 0;
};

class LevelChanges : public GameFixture {
protected:
    void StartBot(unsigned long long seed) {
        RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seed = seed;
        Start(options);
        watch = std::make_unique<LevelChangeWatch>();
    }
    void TearDown() override {
        watch.reset();
        GameFixture::TearDown();
    }
    template <class Done>
    bool PlayUntil(Done done, double seconds) {
        const double end = engine().clock.time + seconds;
        while (!done() && engine().clock.time < end) {
            game->Frame(kBotFrame);
            watch->AfterFrame();
        }
        return done();
    }
    void ExpectNoFault() {
        std::string shown;
        for (size_t i = 0; i < watch->faults.size() && i < 12; ++i)
            shown += "\n  " + watch->faults[i];
        EXPECT_TRUE(watch->faults.empty()) << watch->faults.size() << " faults in "
                                           << watch->changes << " level changes:" << shown;
    }
    LevelManager& Levels() { return *LevelManager::Instance(); }

    std::unique_ptr<LevelChangeWatch> watch;
};

TEST_F(LevelChanges, Level01PlayedAgainIsAFreshShopAtFullPriceWithoutTheFirstLaunchHints) {
    StartBot(1);
    ASSERT_TRUE(PlayUntil(
        [this] { return Levels().LevelNum() >= 4 && Levels().CurrentLevel()->name == "Level01"; },
        3600))
        << "the bot reached level " << Levels().LevelNum();
    Transform* level = Levels().CurrentLevel()->transform();
    const GameObject* finger = level->FindPath("WaitArea01/FingerHint")->gameObject();
    const GameObject* hand = level->FindPath("GuideCanvas/TapHint")->gameObject();
    bool hinted = false;  // in any frame before the bot's first press would take the hints away
    PlayUntil(
        [&] {
            hinted = hinted || finger->activeInHierarchy() || hand->activeInHierarchy();
            return false;
        },
        2);
    EXPECT_FALSE(hinted) << "the first launch's hints showed";
    EXPECT_EQ(level->FindPath("Process")
                  ->gameObject()
                  ->GetComponent<ProcessManager>()
                  ->currentProcess->processID,
              EnumProcess::FirstStep)
        << "the level opens as at its first play";
    ExpectNoFault();
}

// A run that resumes beyond the listed levels draws its level anew, so keys of the level it had
// played may be stored beside those of the level it draws; the next level change clears both.
TEST_F(LevelChanges, TheChangeAfterAResumeThatDrewAnotherLevelLeavesNoKeyOfEither) {
    {
        SqliteSettingsStore store(data.path);
        for (const char* level : {"Level01", "Level02", "Level03"})
            for (const char* shown : {"FirstStep", "Station01", "WaitArea01", "Gate", "ArrowGate"})
                store.SetInt(std::string(level) + shown, 1);
        store.SetInt("LevelNum", 5);
        store.SetInt("TotalMoney", 5000);
    }
    StartBot(1);
    ASSERT_TRUE(PlayUntil([this] { return watch->changes > 0; }, 120)) << "the bot paid the gate";
    ExpectNoFault();
}

class TwoHoursOfPlay : public LevelChanges,
                       public ::testing::WithParamInterface<unsigned long long> {};

TEST_P(TwoHoursOfPlay, NoLevelChangeLeavesKeysOfAnotherLevelAndEveryGateTakesItsPrice) {
#if defined(BARBERSHOP_ASAN)
    // Some 200 000 frames per seed: too long under AddressSanitizer, which the shorter replay above
    // runs through the same watch.
    GTEST_SKIP() << "two hours of play take too long under AddressSanitizer";
#endif
    StartBot(GetParam());
    PlayUntil([] { return false; }, 2 * 3600);
    EXPECT_GE(watch->changes, 10) << "the bot played on past the listed levels";
    ExpectNoFault();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoHoursOfPlay, ::testing::Values(1ull, 2ull, 3ull),
                         PrintedCaseName());

}  // namespace
