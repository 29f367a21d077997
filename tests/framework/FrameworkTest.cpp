/*
 * Exercises the shared services other code looks up by type, event or name. The singleton and
 * registry cases build objects in a bare engine scene and then ask the static accessors what they
 * find, because set-up happens as components are added or templates instantiated. Destruction
 * takes effect at the end of a frame, so those cases run one before checking. The event cases
 * record calls in one string that grows through the test, and the search cases walk a small tree.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/EventCode.h"
#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "framework/SearchUtils.h"
#include "levels/DataManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

// Two empty manager types, so that a duplicate of one can be told apart from a later manager of
// the other.
class Jukebox final : public BaseFuncManager {};
class Vault final : public BaseFuncManager {};

class SingletonSlot : public EngineFixture {};

TEST_F(SingletonSlot, FirstInstanceOwnsTheSlotAndDestructionEmptiesIt) {
    EXPECT_FALSE(EventCenter::IsInitialized());
    EventCenter* first = engine->scene.CreateObject("first")->AddComponent<EventCenter>();
    EXPECT_EQ(EventCenter::Instance(), first);
    engine->scene.Destroy(first->gameObject());
    Frames(1);
    EXPECT_FALSE(EventCenter::IsInitialized());
    // After the owner is gone, Instance gives null and does not create a replacement.
    EXPECT_EQ(EventCenter::Instance(), nullptr);
    EventCenter* later = engine->scene.CreateObject("later")->AddComponent<EventCenter>();
    EXPECT_EQ(EventCenter::Instance(), later);
}

TEST_F(SingletonSlot, ASecondLiveInstanceRemovesTheFirstAndLeavesTheSlotEmpty) {
    GameObject* firstObject = engine->scene.CreateObject("first");
    // Refs, because one of the two is destroyed during the test and has to be seen to go.
    Ref<EventCenter> first = firstObject->AddComponent<EventCenter>();
    Ref<EventCenter> second = engine->scene.CreateObject("second")->AddComponent<EventCenter>();
    // The slot is already empty before the frame ends, although the first behaviour is only
    // removed then.
    EXPECT_FALSE(EventCenter::IsInitialized());
    Frames(1);
    EXPECT_FALSE(first) << "the behaviour in the slot is destroyed";
    // Only the component goes; the object that carried it survives and can still be queried.
    EXPECT_TRUE(firstObject->GetComponents<EventCenter>().empty());
    EXPECT_TRUE(second) << "the newcomer lives but does not take the slot";
    EXPECT_FALSE(EventCenter::IsInitialized());
}

class FuncManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Templates name components by type, so both test types have to be registered before a
        // template using them is instantiated.
        ComponentRegistry::Instance().Add<Jukebox>();
        ComponentRegistry::Instance().Add<Vault>();
    }
};

TEST_F(FuncManagerTest, FilesManagersBeneathItIncludingInactiveOnes) {
    AddTemplate("Managers", R"({
        "name": "Managers",
        "components": [{"type": "FuncManager"}],
        "children": [
            {"name": "Data", "active": false, "components": [{"type": "DataManager"}]},
            {"name": "Audio", "children": [{"name": "Deep", "components": [{"type": "Jukebox"}]}]}
        ]
    })");
    Instantiate(*library.Find("Managers"));
    // One entry per manager type: the DataManager on the inactive child and the Jukebox two levels
    // down.
    EXPECT_EQ(FuncManager::instance->managerDict.size(), 2u);
    EXPECT_NE(FuncManager::GetManager<DataManager>(), nullptr);
    EXPECT_EQ(FuncManager::GetManager<Jukebox>()->gameObject()->name, "Deep");
    // A type without an entry throws; callers do not get null.
    EXPECT_THROW(FuncManager::GetManager<Vault>(), std::out_of_range);
}

TEST_F(FuncManagerTest, ADuplicateTypeStopsFilingAndIsLoggedByTheLoop) {
    AddTemplate("Managers", R"({
        "name": "Managers",
        "components": [{"type": "FuncManager"}],
        "children": [
            {"name": "A", "components": [{"type": "Jukebox"}]},
            {"name": "B", "components": [{"type": "Jukebox"}]},
            {"name": "C", "components": [{"type": "Vault"}]}
        ]
    })");
    // Filing runs in Awake and goes A, B, C. B throws, which ends the walk with A filed and C not
    // reached; the engine loop catches the exception and logs it.
    Instantiate(*library.Find("Managers"));
    EXPECT_TRUE(
        log->Contains("Exception in Managers (FuncManager.Awake): FuncManager: a function manager "
                      "of type Jukebox is filed already"));
    EXPECT_EQ(FuncManager::GetManager<Jukebox>()->gameObject()->name, "A");
    EXPECT_THROW(FuncManager::GetManager<Vault>(), std::out_of_range)
        << "managers after the duplicate stay unfiled";
}

TEST_F(FuncManagerTest, ResetLevelStoresLevelOne) {
    FuncManager* registry = engine->scene.CreateObject("f")->AddComponent<FuncManager>();
    // Any level other than 1 would do, so that the reset is visible.
    engine->settings().SetInt(NameCode::LevelNum, 4);
    registry->ResetLevel();
    EXPECT_EQ(engine->settings().GetInt(NameCode::LevelNum, 0), 1);
}

class EventBus : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bus = engine->scene.CreateObject("bus")->AddComponent<EventCenter>();
    }
    EventCenter* bus = nullptr;
    std::string calls;
};

TEST_F(EventBus, ListenersRunInOrderAndRemoveOneRegistrationAtATime) {
    EventAction a([this] { calls += "A"; });
    EventAction b([this] { calls += "B"; });
    // Triggering or removing under an event nobody has listened to does nothing and must not
    // throw.
    bus->EventTrigger("never added");
    bus->RemoveListener("never added", a);
    bus->AddEventListener(EventCode::Win, a);
    bus->AddEventListener(EventCode::Win, b);
    bus->EventTrigger(EventCode::Win);
    EXPECT_EQ(calls, "AB");
    bus->RemoveListener(EventCode::Win, a);
    // With A removed only B runs, which turns AB into ABB.
    bus->EventTrigger(EventCode::Win);
    EXPECT_EQ(calls, "ABB");
    bus->RemoveListener(EventCode::Win, b);
    bus->EventTrigger(EventCode::Win);
    EXPECT_EQ(calls, "ABB");

    bus->AddEventListener(EventCode::GameStart, a);
    bus->AddEventListener(EventCode::GameStart, a);
    // Removal goes by the EventAction passed in and takes out one of its two registrations, so the
    // trigger adds a single A to ABB.
    bus->RemoveListener(EventCode::GameStart, a);
    bus->EventTrigger(EventCode::GameStart);
    EXPECT_EQ(calls, "ABBA") << "adding twice and removing once leaves one registration";
}

using NameCodeTest = EngineFixture;

// Some of these strings are parts of storage keys, so changing one would leave values already
// saved under the old key unread.
TEST_F(NameCodeTest, HoldsTheExactStrings) {
    EXPECT_EQ(NameCode::LayerUI, 5);
    EXPECT_EQ(NameCode::UnLock_CurrentNeedMoney, "CurrentNeedMoney");
    EXPECT_EQ(NameCode::PreSound, "sound");
    EXPECT_EQ(NameCode::PreVibrator, "vibrator");
    EXPECT_EQ(NameCode::UISound, "S-On-OFF");
    EXPECT_EQ(NameCode::UIVibrator, "V-On-OFF");
    EXPECT_EQ(NameCode::PoolCustomer, NameCode::Customer) << "two fields, one value";
}

using SearchUtilsTest = EngineFixture;

TEST_F(SearchUtilsTest, FindsActiveDescendantsByExactName) {
    GameObject* root = engine->scene.CreateObject("root");
    GameObject* a = engine->scene.CreateObject("Label", root->transform());
    GameObject* hidden = engine->scene.CreateObject("Label", root->transform());
    GameObject* b = engine->scene.CreateObject("Label", a->transform());
    // Carries a Text like the others and differs only in case, so the exact comparison alone keeps
    // it out.
    engine->scene.CreateObject("label", root->transform())->AddComponent<Text>();
    for (GameObject* o : {a, hidden, b}) o->AddComponent<Text>();
    hidden->SetActive(false);
    // The outer match comes before the one nested inside it.
    EXPECT_EQ(SearchUtils::LFirstOrDefault<Text>(root->transform(), "Label")->gameObject(), a);
    // Two of the three: the inactive one is skipped, and the nested one is found because the
    // search goes below the direct children.
    EXPECT_EQ(SearchUtils::LWhere<Text>(root->transform(), "Label").size(), 2u);
    EXPECT_EQ(SearchUtils::LFirstOrDefault<Text>(root->transform(), "Nobody"), nullptr);
    EXPECT_FALSE(SearchUtils::LAny<Text>(root->transform(), "LABEL"));
}

}  // namespace
