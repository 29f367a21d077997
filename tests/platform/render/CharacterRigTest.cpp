/*
 * Checks the poses a figure takes from its Animator: a test sets a parameter, runs a frame and
 * measures joints in the figure's own space, where +z is ahead. The fixture builds the figure
 * detached, fills in its joints and attaches it before the first frames run. A parameter or hand
 * goal shows only after a further frame, so each change is followed by one before anything is
 * read. The last two tests need no engine: they bake a font into a glyph atlas and lay out text
 * with it.
 */
#include "platform/render/CharacterRig.h"

#include <gtest/gtest.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

// A figure as the Look templates build it: hips, legs under them, arms at the shoulders, a head,
// and a hair style beside the figure that follows the head.
class CharacterRigTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base has to run first, as everything below uses its engine.
        EngineFixture::SetUp();
        root = engine->scene.CreateDetached("Figure");
        animator = root->AddComponent<Animator>();
        rig = root->AddComponent<CharacterRig>();
        auto limb = [this](const char* name, Transform* parent, glm::vec3 at) {
            GameObject* o = engine->scene.CreateDetached(name, parent);
            o->transform()->SetLocalPosition(at);
            return o->transform();
        };
        rig->body = limb("Body", root->transform(), {0, 0.72f, 0});
        rig->body->gameObject()->AddComponent<MeshRenderer>()->SetColor({0.5f, 0.7f, 1, 1});
        rig->head = limb("Head", rig->body.get(), {0, 0.64f, 0});
        rig->leftArm = limb("LeftArm", rig->body.get(), {-0.3f, 0.56f, 0});
        rig->rightArm = limb("RightArm", rig->body.get(), {0.3f, 0.56f, 0});
        rig->leftLeg = limb("LeftLeg", rig->body.get(), {-0.11f, 0, 0});
        rig->rightLeg = limb("RightLeg", rig->body.get(), {0.11f, 0, 0});
        // The hair hangs from the root and not from the head, so it stays on the head only if the
        // rig moves it. It starts 1.71 - (0.72 + 0.64) = 0.35 above the head's joint.
        hair = limb("Hair_01", root->transform(), {0, 1.71f, 0});
        rig->headAttachments = {hair};
        engine->scene.AttachBuilt(root, nullptr);
        Frames(2);
    }
    // Where a limb's far end (0.5 below its joint) is, in the figure's space.
    glm::vec3 End(const Ref<Transform>& limb) const {
        // No object sits at the far end; the point is fixed in the limb's space and so follows
        // every turn of the joint.
        return root->transform()->InverseTransformPoint(limb->TransformPoint({0, -0.5f, 0}));
    }

    GameObject* root = nullptr;
    Animator* animator = nullptr;
    CharacterRig* rig = nullptr;
    Transform* hair = nullptr;
};

TEST_F(CharacterRigTest, StandsAsAuthoredWithNoParameterSet) {
    // Exact equality: with no parameter set, the pose must add nothing at all to the authored
    // place.
    EXPECT_EQ(rig->body->localPosition(), glm::vec3(0, 0.72f, 0));
    EXPECT_EQ(rig->leftLeg->localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(hair->localPosition().y, 1.71f, 1e-5f);
}

TEST_F(CharacterRigTest, SittingLowersTheBodyAndBringsTheLegsForward) {
    animator->SetBool("Sit", true);
    Frames(1);
    EXPECT_NEAR(rig->body->localPosition().y, 0.72f - rig->sitDrop, 1e-5f);
    for (const Ref<Transform>* leg : {&rig->leftLeg, &rig->rightLeg}) {
        const glm::vec3 foot = End(*leg);
        // A limb of 0.5 that reaches more than 0.45 forward is within some 26 degrees of level.
        EXPECT_GT(foot.z, 0.45f) << "the feet point forward (+z)";
        EXPECT_NEAR(foot.y, 0.72f - rig->sitDrop, 0.05f) << "the legs lie level with the hips";
    }
    EXPECT_NEAR(hair->localPosition().y, 1.71f - rig->sitDrop, 1e-4f)
        << "the hair stays on the head";

    // One frame is enough to stand again: the pose comes from the parameter's present value and
    // leaves nothing behind.
    animator->SetBool("Sit", false);
    Frames(1);
    EXPECT_NEAR(rig->body->localPosition().y, 0.72f, 1e-5f);
    EXPECT_NEAR(End(rig->leftLeg).z, 0.0f, 1e-5f);
}

TEST_F(CharacterRigTest, LyingTiltsTheBodyBackWithTheHead) {
    animator->SetBool("Lie", true);
    Frames(1);
    // The head's local position is relative to the body and would not show the tilt, so its world
    // position is taken into the figure's space.
    const glm::vec3 head = root->transform()->InverseTransformPoint(rig->head->position());
    EXPECT_LT(head.z, -0.5f) << "the head goes back (-z)";
    // The hair keeps its place on the head: as far from it, and tilted back further still.
    EXPECT_NEAR(glm::length(hair->localPosition() - head), 1.71f - 1.36f, 1e-4f);
    // Upright, the hair is above the head's joint; with the body tipped back, above becomes
    // behind.
    EXPECT_LT(hair->localPosition().z, head.z);
}

TEST_F(CharacterRigTest, WalkingSwingsTheLegsInTurnAndBobs) {
    animator->SetBool("Walk", true);
    float highest = 0;
    bool leftAhead = false, rightAhead = false;
    // The flags and the maximum gather over the frames, since one frame shows at most one leg
    // ahead. The run must be long enough for a swing to each side.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const float left = End(rig->leftLeg).z, right = End(rig->rightLeg).z;
        EXPECT_NEAR(left, -right, 1e-4f) << "the legs swing against each other";
        leftAhead |= left > 0.1f;
        rightAhead |= right > 0.1f;
        highest = std::max(highest, rig->body->localPosition().y - 0.72f);
    }
    EXPECT_TRUE(leftAhead && rightAhead);
    // Frames sample the bob at intervals and may miss its very top, so 0.8 of the height is
    // enough.
    EXPECT_GT(highest, rig->bobHeight * 0.8f);
}

TEST_F(CharacterRigTest, AngerShakesAndTintsTheBodyUntilItPasses) {
    MeshRenderer* body = rig->body->gameObject()->GetComponent<MeshRenderer>();
    const glm::vec4 calm = body->color();
    for (const char* parameter : {"Anger_Man", "Anger_Woman"}) {
        SCOPED_TRACE(parameter);
        animator->SetBool(parameter, true);
        Frames(3);
        // Redness is measured as red minus green. The calm body has 0.5 - 0.7 = -0.2, so an angry
        // one must be above 0.1.
        EXPECT_GT(body->color().r - body->color().g, calm.r - calm.g + 0.3f) << "not red";
        EXPECT_GT(std::abs(glm::eulerAngles(rig->body->localRotation()).y), 0.01f) << "no shake";
        animator->SetBool(parameter, false);
        Frames(1);
        // The colour must come back exactly, not nearly, or the second parameter's round would
        // start from a tinted body.
        EXPECT_EQ(body->color(), calm);
        EXPECT_NEAR(glm::eulerAngles(rig->body->localRotation()).y, 0.0f, 1e-5f);
    }
}

// A hand goal set in the IK pass pulls the arm towards it while its weight is above 0.
class ReachIn final : public Behaviour, public AnimatorIKReceiver {
public:
    glm::vec3 goal{0.0f};
    float weight = 1;
    // Weight and goal are written again in every pass, so a test changes the fields and the next
    // frame uses them. The goal is a point in the world.
    void OnAnimatorIK(int) override {
        auto* a = GetComponent<Animator>();
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
        a->SetIKPosition(AvatarIKGoal::RightHand, goal);
    }
};

TEST_F(CharacterRigTest, ArmsPointAtTheirHandGoals) {
    ReachIn* reach = root->AddComponent<ReachIn>();
    const glm::vec3 shoulder = rig->rightArm->position();
    // The goal is 0.6 away and the arm's end 0.5, so the hand is not expected to arrive; only the
    // arm's direction is checked.
    reach->goal = shoulder + glm::vec3(0, 0, 0.6f);  // straight ahead
    Frames(1);
    const glm::vec3 hand = rig->rightArm->TransformPoint({0, -0.5f, 0});
    EXPECT_NEAR(glm::length(glm::normalize(hand - shoulder) - glm::vec3(0, 0, 1)), 0.0f, 1e-3f);
    // A hanging arm ends at hip height plus shoulder height less its length: 0.72 + 0.56 - 0.5 =
    // 0.78.
    EXPECT_NEAR(End(rig->leftArm).y, 0.72f + 0.56f - 0.5f, 1e-4f) << "the other arm still hangs";

    reach->weight = 0;
    Frames(1);
    EXPECT_NEAR(End(rig->rightArm).y, 0.72f + 0.56f - 0.5f, 1e-4f)
        << "a goal of weight 0 is let go";
}

// The rig keeps the Animator it found; it follows another one when the one it had goes, when its
// parent gains one and when it is moved to another parent.
TEST_F(CharacterRigTest, FollowsTheAnimatorItIsGivenLater) {
    // The fixture's `animator` must not be used in this test from here on.
    engine->scene.Destroy(animator);
    Frames(1);
    EXPECT_EQ(rig->animator(), nullptr);
    EXPECT_NEAR(rig->body->localPosition().y, 0.72f, 1e-5f);

    GameObject* chair = engine->scene.CreateObject("Chair");
    root->transform()->SetParent(chair->transform(), false);
    // The rig gets a frame under a parent that has no Animator yet, so the one added next has to
    // be noticed and is not simply found on the move.
    Frames(1);
    Animator* chairs = chair->AddComponent<Animator>();
    chairs->SetBool("Sit", true);
    Frames(1);
    EXPECT_EQ(rig->animator(), chairs);
    EXPECT_NEAR(rig->body->localPosition().y, 0.72f - rig->sitDrop, 1e-5f)
        << "the parent's new Animator";

    GameObject* bed = engine->scene.CreateObject("Bed");
    bed->AddComponent<Animator>()->SetBool("Lie", true);
    root->transform()->SetParent(bed->transform(), false);
    Frames(1);
    // The chair's Sit would lower the body and the bed's Lie raises it, so the height tells which
    // Animator the rig follows.
    EXPECT_NEAR(rig->body->localPosition().y, 0.72f + rig->lieRaise, 1e-5f)
        << "the new parent's Animator";

    // The bed's Animator still has Lie set, so standing upright proves that the figure's own one
    // goes before its parent's.
    Animator* own = root->AddComponent<Animator>();
    Frames(1);
    EXPECT_EQ(rig->animator(), own);
    EXPECT_NEAR(rig->body->localPosition().y, 0.72f, 1e-5f)
        << "its own new Animator, with nothing set";
}

TEST(GlyphAtlasBake, GrowsATooSmallAtlasUntilEveryGlyphFits) {
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64, 64))
        << atlas.error();
    EXPECT_GT(atlas.growCount(), 0);
    EXPECT_GE(atlas.side(), 512);
    // The loop begins after kFirst and stops before 127, which is a control character in ASCII.
    for (uint32_t c = GlyphAtlas::kFirst + 1; c < 127; ++c) {
        const GlyphAtlas::Glyph& g = atlas.Get(c);
        EXPECT_GT(g.size.x * g.size.y, 0) << "glyph " << c << " was not baked";
        // A texture coordinate above 1 would point outside the atlas, as it would if it were still
        // measured against a smaller side.
        EXPECT_LE(g.uvMax.x, 1.0f);
        EXPECT_LE(g.uvMax.y, 1.0f);
    }
    GlyphAtlas missing;
    EXPECT_FALSE(missing.Load("/nonexistent/font.ttf", 64));
    EXPECT_NE(missing.error().find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(GlyphLayout, PlacesTheTextInItsBoxByAnchor) {
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 64));
    const TextBox box{{0, 0}, {400, 100}};
    struct Case {
        TextAnchor anchor;
        // 0 is a real expectation here, the left or bottom edge of the box, so a negative number
        // has to mean "not checked".
        float left, right, top, bottom;  // -1: not checked
    };
    for (const Case& c :
         {Case{TextAnchor::UpperLeft, 0, -1, 100, -1}, Case{TextAnchor::LowerRight, -1, 400, -1, 0},
          Case{TextAnchor::MiddleCenter, -1, -1, -1, -1}}) {
        std::vector<GlyphQuad> quads;
        const glm::vec2 size = LayoutText(atlas, "$65", 40, box, c.anchor, false, quads);
        ASSERT_EQ(quads.size(), 3u);
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const GlyphQuad& q : quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        EXPECT_NEAR(size.y, 40, 1e-3f);
        if (c.left >= 0) {
            // The slack of 6 leaves room for the space a font keeps beside a glyph.
            EXPECT_NEAR(lo.x, c.left, 6);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(hi.x, c.right, 6);
        }
        if (c.top >= 0) {
            // One-sided, as the ink may end below the top of its line but must not stick out of
            // the box.
            EXPECT_LE(hi.y, c.top + 0.5f);
        }
        if (c.bottom >= 0) {
            EXPECT_GE(lo.y, c.bottom - 0.5f);
        }
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR((lo.x + hi.x) * 0.5f, 200, 6);
        }
    }
    std::vector<GlyphQuad> wrapped;
    const glm::vec2 block = LayoutText(atlas, "one two three", 40, {{0, 0}, {130, 200}},
                                       TextAnchor::UpperLeft, true, wrapped);
    // A single line is 40 high, as checked above, so this is more than two such lines.
    EXPECT_GT(block.y, 80) << "a box too narrow for the line breaks it";
    EXPECT_LE(block.x, 130);
}

}  // namespace
