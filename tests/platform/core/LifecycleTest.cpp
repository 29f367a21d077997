/*
 * Records lifecycle callbacks as text such as "a.Start@1" and compares the sequence with the
 * expected one, so both the order and the frame number of a callback are tested. Probe writes
 * through the global journal pointer to a vector owned by the fixture or by the test body, and the
 * pointer is set back to null before that vector goes away. The parameterised cases build a scene,
 * run some frames and compare the whole journal; the single tests change objects between frames or
 * look at handles, logging and component lookup. The last tests cover services added from a hook
 * and the current engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "support/EngineFixture.h"

namespace {

// While this is null a Probe runs its hooks but records nothing, which is how tests that do not
// compare callbacks use it.
std::vector<std::string>* journal = nullptr;

// Writes every callback it receives, with the frame number, to the journal.
class Probe : public Behaviour {
public:
    std::string label = "p";
    std::function<void(Probe&)> onEnable;
    std::function<void(Probe&)> onUpdate;  // runs at the first Update only

    void Awake() override { Note("Awake"); }
    void OnEnable() override {
        // Noted before the hook runs, so callbacks that the hook sets off come later in the
        // journal: a hook that deactivates its object gives OnEnable, then OnDisable.
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // One shot: moved out first, so the call may not outlive its own closure.
        if (auto call = std::exchange(onUpdate, nullptr)) call(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& step) {
        if (!journal) return;
        // With label "a", Start in the first frame gives "a.Start@1". Steps that run before the
        // first frame carry "@0", and steps run between two frames carry the number of the frame
        // just finished.
        journal->push_back(label + "." + step + "@" +
                           std::to_string(Engine::Current().clock.frameCount));
    }
};

struct LifecycleCase {
    const char* name;
    std::function<void(Scene&)> setup;
    int frames;
    std::vector<std::string> expected;
};

void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }

class Lifecycle : public EngineFixture, public ::testing::WithParamInterface<LifecycleCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal = &events;
    }
    void TearDown() override {
        // The journal stays connected while the base fixture tears down, so a callback arriving
        // then still finds a live vector, as events is a member and outlasts this method.
        EngineFixture::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> events;
};

// Labels the probe before its object joins the scene, so even its creation step is labelled.
Probe* AddProbe(Scene& scene, const std::string& label,
                std::function<void(Probe&)> onUpdate = nullptr) {
    GameObject* object = scene.CreateDetached(label);
    Probe* probe = object->AddComponent<Probe>();
    probe->label = label;
    probe->onUpdate = std::move(onUpdate);
    // Joining the scene is what runs Awake and OnEnable here, so the label and the update hook
    // must both be set before this call.
    scene.AttachBuilt(object, nullptr);
    return probe;
}

// Sets the label only after AddComponent returns, so a callback run inside AddComponent is noted
// under the default "p". Tests that compare creation steps therefore call this overload on a
// detached or inactive object.
Probe* AddProbe(GameObject* object, const std::string& label) {
    Probe* probe = object->AddComponent<Probe>();
    probe->label = label;
    return probe;
}

// The setup runs before the first frame, so whatever it creates gets its creation steps at frame 0
// and its Start at frame 1.
TEST_P(Lifecycle, CallbacksRunInOrder) {
    GetParam().setup(engine->scene);
    Frames(GetParam().frames);
    EXPECT_EQ(events, GetParam().expected);
}

// The expected lists also fix the rounds of a frame: Start for the waiting behaviours, then Update
// for all, then LateUpdate for all. In the third case "n" is made during the Update of frame 1, so
// it gets Awake and OnEnable at once but no Update or LateUpdate in that frame; its Start comes in
// frame 2, ahead of the Update of "s".
INSTANTIATE_TEST_SUITE_P(
    Cases, Lifecycle,
    ::testing::Values(
        LifecycleCase{"CreatedActive",
                      [](Scene& scene) { AddProbe(scene, "a"); },
                      2,
                      {"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.Update@1", "a.LateUpdate@1",
                       "a.Update@2", "a.LateUpdate@2"}},
        LifecycleCase{"DeactivatedInItsOwnActivationStepNeverStarts",
                      [](Scene& scene) {
                          GameObject* object = scene.CreateDetached("hidden");
                          Probe* probe = AddProbe(object, "h");
                          // Deactivates the object from within its own OnEnable, so OnDisable
                          // follows at frame 0. Three frames are then run to show that no Start
                          // comes afterwards.
                          probe->onEnable = [](Probe& self) {
                              self.gameObject()->SetActive(false);
                          };
                          scene.AttachBuilt(object, nullptr);
                      },
                      3,
                      {"h.Awake@0", "h.OnEnable@0", "h.OnDisable@0"}},
        LifecycleCase{
            "InstantiatedDuringUpdateStartsNextFrame",
            [](Scene& scene) { AddProbe(scene, "s", [&scene](Probe&) { AddProbe(scene, "n"); }); },
            2,
            {"s.Awake@0", "s.OnEnable@0", "s.Start@1", "s.Update@1", "n.Awake@1", "n.OnEnable@1",
             "s.LateUpdate@1", "n.Start@2", "s.Update@2", "n.Update@2", "s.LateUpdate@2",
             "n.LateUpdate@2"}},
        LifecycleCase{"DestroyedDuringARoundFinishesTheFrame",
                      [](Scene& scene) {
                          // The victim is created first and so has had its Update when "k"
                          // destroys it in the same round. It still gets LateUpdate in frame 1,
                          // then OnDisable and OnDestroy at the end of that frame, and nothing in
                          // frame 2.
                          Probe* victim = AddProbe(scene, "v");
                          AddProbe(scene, "k", [&scene, victim](Probe&) {
                              scene.Destroy(victim->gameObject());
                          });
                      },
                      2,
                      {"v.Awake@0", "v.OnEnable@0", "k.Awake@0", "k.OnEnable@0", "v.Start@1",
                       "k.Start@1", "v.Update@1", "k.Update@1", "v.LateUpdate@1", "k.LateUpdate@1",
                       "v.OnDisable@1", "v.OnDestroy@1", "k.Update@2", "k.LateUpdate@2"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) {
        return std::string(info.param.name);
    });

using LifecycleTest = EngineFixture;

TEST_F(LifecycleTest, ActivatingLaterRunsCreationStepsThenStartsNextFrame) {
    std::vector<std::string> events;
    journal = &events;
    GameObject* object = engine->scene.CreateObject("a");
    object->SetActive(false);
    AddProbe(object, "a");
    Frames(1);
    EXPECT_TRUE(events.empty());
    // Activated between frames 1 and 2, while the frame count is still 1; hence Awake and OnEnable
    // at 1 but Start at 2.
    object->SetActive(true);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake@1", "a.OnEnable@1", "a.Start@2",
                                                "a.Update@2", "a.LateUpdate@2"}));
    journal = nullptr;
}

// The child is activated only through its parent, so what the parent's OnEnable can find shows
// whether the whole subtree is marked active before callbacks begin.
TEST_F(LifecycleTest, ACreationStepFindsTheChildrenActivatedWithIt) {
    GameObject* parent = engine->scene.CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = engine->scene.CreateObject("child");
    child->transform()->SetParent(parent->transform());
    AddProbe(child, "c");
    Probe* seen = nullptr;
    Probe* own = AddProbe(parent, "p");
    own->onEnable = [&seen](Probe& self) {
        seen = self.gameObject()->GetComponentInChildren<Probe>();
    };
    parent->SetActive(true);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->label, "p") << "the parent's own probe comes first";
    EXPECT_TRUE(child->activeInHierarchy());
    std::vector<Probe*> found;
    own->onEnable = [&found](Probe& self) {
        found = self.gameObject()->GetComponentsInChildren<Probe>();
    };
    // Switching off and on again runs OnEnable a second time, now with the hook that collects all
    // probes instead of the first one.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(found.size(), 2u) << "the child counts as active before any callback of the subtree";
}

TEST_F(LifecycleTest, OnlyEnabledBehavioursAreSteppedAndTheyKeepHierarchyOrder) {
    std::vector<std::string> events;
    journal = &events;
    GameObject* a = engine->scene.CreateObject("a");
    GameObject* b = engine->scene.CreateObject("b");
    Probe* first = AddProbe(a, "a");
    AddProbe(b, "b");
    Frames(1);
    first->SetEnabled(false);
    // Drops the notes of the first frame and any made by the switch itself, so that only the steps
    // of the next frame are compared.
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"b.Update@2", "b.LateUpdate@2"}));
    first->SetEnabled(true);
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update@3", "b.Update@3", "a.LateUpdate@3",
                                                "b.LateUpdate@3"}))
        << "switched back on, it takes its old place";
    journal = nullptr;
}

TEST_F(LifecycleTest, HandlesOfDestroyedObjectsTestEmptyAndOnDestroyRunsOnce) {
    std::vector<std::string> events;
    journal = &events;
    GameObject* object = engine->scene.CreateObject("victim");
    GameObject* child = engine->scene.CreateObject("child", object->transform());
    Ref<GameObject> objectRef = object;
    Ref<Probe> childProbe = AddProbe(child, "c");
    engine->scene.Destroy(object);
    // A second request in the same frame must not lead to a second OnDestroy, which the count of
    // exactly one below checks through the child.
    engine->scene.Destroy(object);
    EXPECT_TRUE(objectRef) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(std::count(events.begin(), events.end(), "c.OnDestroy@1"), 1);
    // An emptied handle does not yield a dangling pointer: reaching through it throws.
    EXPECT_THROW(childProbe->label, MissingReferenceError);
    journal = nullptr;
}

TEST_F(LifecycleTest, AnExceptionInOneBehaviourIsLoggedAndOthersKeepRunning) {
    std::vector<std::string> events;
    journal = &events;
    Probe* faulty = AddProbe(engine->scene.CreateObject("Faulty"), "f");
    // The hook is one shot, so the throw happens in frame 1 only; the Update of "h" in frame 2
    // shows that the loop went on after it.
    faulty->onUpdate = [](Probe&) { throw std::runtime_error("broken"); };
    AddProbe(engine->scene.CreateObject("Healthy"), "h");
    Frames(2);
    EXPECT_NE(std::find(events.begin(), events.end(), "h.Update@2"), events.end());
    EXPECT_TRUE(log->Contains("Exception in Faulty (Probe.Update): broken"));
    journal = nullptr;
}

using ComponentLookup = EngineFixture;

TEST_F(ComponentLookup, FollowsHierarchyOrderWithOrWithoutInactive) {
    std::vector<std::string> events;
    journal = &events;
    GameObject* root = engine->scene.CreateObject("root");
    GameObject* first = engine->scene.CreateObject("first", root->transform());
    GameObject* hidden = engine->scene.CreateObject("hidden", root->transform());
    GameObject* grandchild = engine->scene.CreateObject("grandchild", first->transform());
    // Probes are added in the order r, h, g, f, unlike the expected "rfgh", so the result can only
    // come from walking the hierarchy depth first: root, first, its grandchild, then hidden.
    AddProbe(root, "r");
    AddProbe(hidden, "h");
    AddProbe(grandchild, "g");
    AddProbe(first, "f");
    hidden->SetActive(false);
    auto labels = [](const std::vector<Probe*>& probes) {
        std::string out;
        for (Probe* p : probes) out += p->label;
        return out;
    };
    EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>(true)), "rfgh");
    EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>(false)), "rfg");
    EXPECT_EQ(root->transform()->Find("hidden"), hidden->transform());
    EXPECT_EQ(root->transform()->Find("grandchild"), nullptr)
        << "Find looks at direct children only";
    journal = nullptr;
}

}  // namespace

namespace {

// Adds a service from inside a frame hook, as the first tween of a run does.
class AddsAServiceFromAHook final : public FrameService {
public:
    void DeliverResults() override {
        // Runs while the engine is going through its services, so the collection grows in the
        // middle of that pass. The flag keeps later frames from adding more.
        if (!added) Engine::Current().AddService(std::make_unique<FrameService>());
        added = true;
    }
    bool added = false;
};

using EngineServices = EngineFixture;

TEST_F(EngineServices, AServiceAddedDuringAHookJoinsSafely) {
    // Three instances each add one more service during the first frame; the second frame then runs
    // with the newcomers in place.
    for (int i = 0; i < 3; ++i) engine->AddService(std::make_unique<AddsAServiceFromAHook>());
    Frames(2);
    EXPECT_NE(engine->Service<AddsAServiceFromAHook>(), nullptr);
}

}  // namespace

// Ending the older engine must leave the newer one current, and ending the last must leave none,
// rather than a pointer to a destroyed engine.
TEST(EngineCurrent, EnginesEndingInAnyOrderLeaveNoDeadCurrent) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    first.reset();
    EXPECT_EQ(&Engine::Current(), second.get());
    second.reset();
    EXPECT_FALSE(Engine::HasCurrent());
}
