/*
 * Checks an Animator's named bools and its IK pass by running real engine frames on a barber
 * object. Small behaviours act as IK receivers or move a target, and most of them write a line to
 * a shared journal as they are called. The fixture points that journal at its own event list for
 * the length of a test, so a test can compare the exact order of calls across frames as well as
 * the goal weights and positions left on the Animator.
 */
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "support/EngineFixture.h"

namespace {

// Null outside a running test, which makes Note do nothing; otherwise it points at the fixture's
// events.
std::vector<std::string>* journal = nullptr;

// Adds the frame count to the line, so "right.IK0" noted in frame 1 is stored as "right.IK0@1".
void Note(const std::string& line) {
    if (journal)
        journal->push_back(line + "@" + std::to_string(Engine::Current().clock.frameCount));
}

// Places a hand as the barber's IK does: full weight on a target read during the pass.
class HandPlacer : public Behaviour, public AnimatorIKReceiver {
public:
    std::string label = "hand";
    AvatarIKGoal goal = AvatarIKGoal::RightHand;
    Ref<Transform> target;
    bool once = false;  // places the hand in its first pass only

    void OnAnimatorIK(int layerIndex) override {
        // Noted before the early return, so a pass in which the hand places nothing still shows in
        // the journal.
        Note(label + ".IK" + std::to_string(layerIndex));
        // The count moves only while once is set: the first pass sees 0 and goes on, later ones
        // see 1 or more and return.
        if (once && passes++ > 0) return;
        Animator* animator = GetComponent<Animator>();
        // The weight is set even without a target, so such a hand ends with weight 1 and an
        // untouched position.
        animator->SetIKPositionWeight(goal, 1);
        if (target) animator->SetIKPosition(goal, target->position());
    }

private:
    int passes = 0;
};

// Moves the hand target in its frame step, as a tween or a walking barber would.
class TargetMover : public Behaviour {
public:
    void Update() override {
        Note("mover.Update");
        transform()->SetLocalPosition(transform()->localPosition() + glm::vec3(1, 0, 0));
    }
    void LateUpdate() override { Note("mover.LateUpdate"); }
};

class Broken : public Behaviour, public AnimatorIKReceiver {
public:
    void OnAnimatorIK(int) override { throw std::runtime_error("no bones"); }
};

class AnimatorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Instance().Add<Animator>();
        journal = &events;
        barber = engine->scene.CreateObject("Barber");
        animator = barber->AddComponent<Animator>();
    }
    void TearDown() override {
        // Cleared before the base teardown, so a late callback can't write to events, which dies
        // with the fixture.
        journal = nullptr;
        EngineFixture::TearDown();
    }

    // The order of calls matters: receivers are expected to run in the order they were added.
    HandPlacer* AddHand(const std::string& label, AvatarIKGoal goal, Transform* target) {
        HandPlacer* hand = barber->AddComponent<HandPlacer>();
        hand->label = label;
        hand->goal = goal;
        hand->target = target;
        return hand;
    }

    std::vector<std::string> events;
    GameObject* barber = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolsAreMadeOnFirstSetAndUnknownOnesReadFalse) {
    EXPECT_FALSE(animator->GetBool("Walk"));
    EXPECT_TRUE(animator->bools().empty()) << "reading makes nothing";
    animator->SetBool("Walk", true);
    animator->SetBool("Sit", false);
    EXPECT_TRUE(animator->GetBool("Walk"));
    EXPECT_FALSE(animator->GetBool("walk")) << "names are exact";
    animator->SetBool("Walk", false);
    EXPECT_FALSE(animator->GetBool("Walk"));
    // Setting false also makes an entry, while setting Walk again or reading "walk" adds none,
    // leaving Walk and Sit.
    EXPECT_EQ(animator->bools().size(), 2u);
}

// The mover sits on an object after the barber in hierarchy order, so a pass run before the
// frame steps were over would see last frame's target.
TEST_F(AnimatorTest, IKPassRunsAfterTheFrameStepsOnEveryEnabledReceiverInComponentOrder) {
    GameObject* target = engine->scene.CreateObject("HandTarget");
    target->AddComponent<TargetMover>();
    AddHand("right", AvatarIKGoal::RightHand, target->transform());
    HandPlacer* skipped = AddHand("off", AvatarIKGoal::LeftHand, target->transform());
    // Sits between two enabled hands, and would move the left goal to the target if it were run.
    skipped->SetEnabled(false);
    AddHand("left", AvatarIKGoal::LeftHand, nullptr);

    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "mover.Update@1", "right.IK0@1", "left.IK0@1", "mover.LateUpdate@1",
                          "mover.Update@2", "right.IK0@2", "left.IK0@2", "mover.LateUpdate@2"}));
    // The target steps to x = 1, then x = 2; a pass ahead of the second Update would have left 1
    // here.
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), glm::vec3(2, 0, 0))
        << "this frame's target";
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), glm::vec3(0))
        << "no target: not placed";
}

TEST_F(AnimatorTest, GoalsLastOnePassOnly) {
    HandPlacer* hand = AddHand("right", AvatarIKGoal::RightHand, barber->transform());
    hand->once = true;
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0)
        << "not set again: the hand lets go";
}

TEST_F(AnimatorTest, NoPassWhenTheAnimatorIsDisabledOrTheLayerAsksForNone) {
    AddHand("right", AvatarIKGoal::RightHand, nullptr);
    animator->SetEnabled(false);
    Frames(1);
    // Enabled again so that in the second frame only ikPass can hold the pass back.
    animator->SetEnabled(true);
    animator->ikPass = false;
    Frames(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(AnimatorTest, AFailingReceiverIsLoggedAndTheNextStillRuns) {
    // Added ahead of the hand, so the throw comes before the hand's turn.
    barber->AddComponent<Broken>();
    AddHand("right", AvatarIKGoal::RightHand, nullptr);
    Frames(1);
    EXPECT_TRUE(log->Contains("Exception in Barber (Broken.OnAnimatorIK): no bones"))
        << log->lines.size();
    EXPECT_EQ(events, (std::vector<std::string>{"right.IK0@1"}));
}

}  // namespace
