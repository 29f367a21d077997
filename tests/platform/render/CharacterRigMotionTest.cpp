// The motions that keep a figure alive between its poses: the breath, the glance, the knees of
// a seated figure and the hands at work.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/Animator.h"
#include "platform/render/CharacterRig.h"
#include "support/EngineFixture.h"

namespace {

// A figure with knees, a chest and a pair of scissors in its left hand.
class CharacterRigMotion : public EngineFixture {
protected:
    // Builds the tree detached and joins it to the scene once its joints are set, so the first
    // frame already finds a whole figure. Each call points `animator` at the newest figure's
    // Animator.
    CharacterRig* MakeFigure(const glm::vec3& at) {
        GameObject* root = engine->scene.CreateDetached("Figure");
        root->transform()->SetPosition(at);
        animator = root->AddComponent<Animator>();
        CharacterRig* rig = root->AddComponent<CharacterRig>();
        auto part = [this](const char* name, Transform* parent, glm::vec3 position) {
            GameObject* o = engine->scene.CreateDetached(name, parent);
            o->transform()->SetLocalPosition(position);
            return o->transform();
        };
        rig->body = part("Body", root->transform(), {0, 0.72f, 0});
        rig->chest = part("Torso", rig->body.get(), {0, 0.3f, 0});
        rig->head = part("Head", rig->body.get(), {0, 0.64f, 0});
        rig->leftArm = part("LeftArm", rig->body.get(), {-0.3f, 0.56f, 0});
        rig->rightArm = part("RightArm", rig->body.get(), {0.3f, 0.56f, 0});
        rig->leftLeg = part("LeftLeg", rig->body.get(), {-0.11f, 0.02f, 0});
        rig->rightLeg = part("RightLeg", rig->body.get(), {0.11f, 0.02f, 0});
        // The tests take the foot as 0.36 below the knee, which puts it at 0.72 + 0.02 - 0.36 -
        // 0.36 = 0.02 above the root.
        rig->leftKnee = part("Knee", rig->leftLeg.get(), {0, -0.36f, 0});
        rig->rightKnee = part("Knee", rig->rightLeg.get(), {0, -0.36f, 0});
        Transform* hand = part("Hand", rig->leftArm.get(), {0, -0.5f, 0});
        rig->tool = part("Scissors", hand, {0, -0.05f, 0});
        rig->toolBlade = part("Blade", rig->tool.get(), {0, -0.03f, 0});
        // Hidden to begin with, so a test that finds it active knows the rig has shown it.
        rig->tool->gameObject()->SetActive(false);
        engine->scene.AttachBuilt(root, nullptr);
        Frames(2);
        return rig;
    }
    static glm::vec3 Local(const CharacterRig& rig, const glm::vec3& world) {
        return rig.transform()->InverseTransformPoint(world);
    }

    Animator* animator = nullptr;
};

TEST_F(CharacterRigMotion, ABreathingFigureMovesItsUpperBodyAndKeepsItsFeet) {
    CharacterRig* rig = MakeFigure({0, 0, 0});
    rig->breathRise = 0.03f;
    rig->breathSwell = 0.05f;
    const glm::vec3 root = rig->transform()->position();
    const glm::vec3 foot = rig->leftKnee->TransformPoint({0, -0.36f, 0});
    // The limits start the wrong way round so that the first frame's sample replaces them.
    float low = 1e9f, high = -1e9f, smallest = 1e9f, largest = 0;
    // The frames have to cover both ends of a breath, or the ranges checked after the loop would
    // come out too small.
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        low = std::min(low, rig->head->position().y);
        high = std::max(high, rig->head->position().y);
        smallest = std::min(smallest, rig->chest->localScale().y);
        largest = std::max(largest, rig->chest->localScale().y);
        ASSERT_EQ(rig->transform()->position(), root);
        // The foot hangs from the body that the breath moves, so it stays in place only if the
        // legs make up for that movement.
        ASSERT_LT(glm::distance(rig->leftKnee->TransformPoint({0, -0.36f, 0}), foot), 1e-5f)
            << "the feet stay planted";
    }
    // The head goes breathRise up and as much down: 2 * 0.03 = 0.06 from lowest to highest.
    EXPECT_NEAR(high - low, 2 * rig->breathRise, 0.01f);
    EXPECT_GT(largest - smallest, rig->breathSwell);

    // Walking takes over from the breath; the chest keeps the size it had.
    animator->SetBool("Walk", true);
    // Read before a walking frame has run, so equality afterwards means the chest stopped at its
    // last breath's size and did not go back to a rest size.
    const glm::vec3 chest = rig->chest->localScale();
    Frames(5);
    EXPECT_EQ(rig->chest->localScale(), chest);
}

// MakeFigure itself runs two frames, so `beside` differs from `first` in place and by two frames,
// while `later` stands exactly where `first` does but is made seven frames after it.
TEST_F(CharacterRigMotion, FiguresMadeAtOtherPlacesOrTimesBreatheOutOfStep) {
    const CharacterRig* first = MakeFigure({1, 0, 2});
    const CharacterRig* beside = MakeFigure({2, 0, 2});
    Frames(3);
    const CharacterRig* later = MakeFigure({1, 0, 2});
    EXPECT_NE(first->breathPhase(), beside->breathPhase());
    EXPECT_NE(first->breathPhase(), later->breathPhase());
}

TEST_F(CharacterRigMotion, AGlanceTurnsTheHeadAsFarAsTheNeckGoesAndBack) {
    CharacterRig* rig = MakeFigure({0, 0, 0});
    const glm::vec3 ahead = rig->head->forward();
    // The point lies 135 degrees round from straight ahead. The glance lasts 1 second: it is still
    // on after 0.5 and over after 0.5 + 0.6 = 1.1.
    rig->Glance({-10, 1.5f, -10}, 1.0f);  // behind, to the figure's -x side
    RunFor(0.5);
    EXPECT_TRUE(rig->glancing());
    const glm::vec3 looking = rig->head->forward();
    // An x below -0.9 takes a turn of at least 64 degrees. The dot product then limits it from the
    // other side, as it falls while the angle grows.
    EXPECT_LT(looking.x, -0.9f) << "turned aside towards the point";
    EXPECT_GT(glm::dot(looking, ahead), glm::cos(glm::radians(rig->glanceMaxYaw)) - 1e-3f)
        << "not further than the neck allows";
    RunFor(0.6);
    EXPECT_FALSE(rig->glancing());
    Frames(1);
    EXPECT_GT(glm::dot(rig->head->forward(), ahead), 1 - 1e-5f) << "back to the front";
}

TEST_F(CharacterRigMotion, ASeatedFigureHasItsShinsHangingFromTheKnees) {
    CharacterRig* rig = MakeFigure({0, 0, 0});
    animator->SetBool("Sit", true);
    Frames(1);
    for (const Ref<Transform>* knee : {&rig->leftKnee, &rig->rightKnee}) {
        const glm::vec3 at = Local(*rig, (*knee)->position());
        // Both points are taken into the figure's space, where -y is down and +z is ahead.
        const glm::vec3 heel = Local(*rig, (*knee)->TransformPoint({0, -0.36f, 0}));
        EXPECT_GT(at.z, 0.3f) << "the thigh reaches forward";
        // The difference of two unit vectors is close to the angle between them in radians, so 0.1
        // allows nearly 6 degrees.
        EXPECT_LT(glm::length(glm::normalize(heel - at) - glm::vec3(0, -1, 0)), 0.1f)
            << "the shin hangs down";
    }
}

TEST_F(CharacterRigMotion, SnippingHandsShowTheToolAndOpenItsBlade) {
    // Holds both hands at one fixed point in front of the figure in every IK pass. The goal itself
    // does not move, so travel of the hands comes from their work.
    struct Goals final : public Behaviour, public AnimatorIKReceiver {
        void OnAnimatorIK(int) override {
            auto* a = GetComponent<Animator>();
            for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
                a->SetIKPositionWeight(goal, 1);
                a->SetIKPosition(goal, transform()->TransformPoint({0, 1.4f, 0.6f}));
            }
        }
    };
    // Still is the control case: its hands have the same goals but must neither travel nor show
    // the tool.
    for (const CharacterRig::HandWork work :
         {CharacterRig::HandWork::Still, CharacterRig::HandWork::Snip,
          CharacterRig::HandWork::Scrub}) {
        SCOPED_TRACE(static_cast<int>(work));
        CharacterRig* rig = MakeFigure({0, 0, 0});
        rig->handWork = work;
        Goals* goals = rig->gameObject()->AddComponent<Goals>();
        Frames(1);
        const bool snips = work == CharacterRig::HandWork::Snip;
        EXPECT_EQ(rig->tool->gameObject()->activeSelf(), snips);
        float widest = 0;
        const glm::vec3 hand = rig->tool->parent()->position();
        float travelled = 0;
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            widest = std::max(widest, glm::angle(rig->toolBlade->localRotation()));
            travelled = std::max(travelled, glm::distance(rig->tool->parent()->position(), hand));
        }
        // Comparing the condition with `snips` checks both directions: the blade must open past
        // half its angle when snipping and must not in the other two cases.
        EXPECT_EQ(widest > glm::radians(rig->snipAngle) * 0.5f, snips) << "the blade opens";
        EXPECT_EQ(travelled > 0.01f, work != CharacterRig::HandWork::Still) << "the hands work";
        // Only the goals go; handWork keeps its value, so a snipping figure puts its tool away
        // because its hands are free.
        engine->scene.Destroy(goals);
        Frames(2);
        EXPECT_FALSE(rig->tool->gameObject()->activeSelf()) << "put away once the hands let go";
        engine->scene.Destroy(rig->gameObject());
        Frames(1);
    }
}

}  // namespace
