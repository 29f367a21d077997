// FrameBuilder finds what the frame draws in one walk of the scene: each kind in hierarchy
// order, nothing of an inactive subtree; under the figures, where the scene has a sun, their
// soft shadows.

#include "platform/render/FrameBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/UiAtlas.h"
#include "platform/ui/Text3D.h"
#include "support/EngineFixture.h"

namespace {

class FrameBuilderWalk : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* eye = engine->scene.CreateObject("Main Camera");
        eye->tag = "MainCamera";
        eye->AddComponent<Camera>();
        // The boxes stay at the origin, ten units in front of the camera.
        eye->transform()->SetLocalPosition({0, 0, -10});
    }

    // A lit box of this red on a new object; every box is opaque and in view.
    GameObject* Box(float red, Transform* parent = nullptr) {
        // The red value serves as the box's name: it comes back in the draw's colour, so a list of
        // reds tells which boxes were drawn and in what order.
        GameObject* object = engine->scene.CreateObject("Box", parent);
        object->AddComponent<MeshRenderer>()->SetColor({red, 0, 0, 1});
        return object;
    }
    static void AddText(GameObject* object) {
        Text3D* text = object->AddComponent<Text3D>();
        text->text = "$5";
    }

    std::vector<float> OpaqueReds(const RenderList& frame) const {
        std::vector<float> reds;
        for (const MeshDraw& draw : frame.opaque) reds.push_back(draw.color.r);
        return reds;
    }
};

TEST_F(FrameBuilderWalk, EachKindInHierarchyOrderWithoutInactiveSubtrees) {
    GameObject* first = Box(0.1f);
    AddText(first);
    GameObject* hidden = Box(0.2f, first->transform());
    // This box is active itself and is left out only because its parent is not.
    AddText(Box(0.3f, hidden->transform()));
    hidden->SetActive(false);
    GameObject* shown = Box(0.4f, first->transform());
    ParticleEffect* sparks = shown->AddComponent<ParticleEffect>();
    // Looping keeps the effect giving off particles through the frames run before the build.
    sparks->loop = true;
    sparks->Play();
    Box(0.5f);
    Frames(5);

    const std::unique_ptr<UiAtlas> atlas = GlRenderDevice::BuildAtlas();
    FrameBuilder builder(*atlas);
    RenderList frame;
    builder.Build(engine->scene, {540, 960}, frame);
    // 0.4 comes before 0.5 because the walk finishes the first box's children before it goes on to
    // the next root.
    EXPECT_EQ(OpaqueReds(frame), (std::vector<float>{0.1f, 0.4f, 0.5f}));
    const size_t withParticles = frame.worldQuads.size();
    EXPECT_GT(withParticles, 0u) << "the text and the sparks";

    sparks->Stop();
    hidden->SetActive(true);
    // The same list is filled again, so Build has to clear it first; otherwise the three reds of
    // the first build would still stand in front.
    builder.Build(engine->scene, {540, 960}, frame);
    // 0.2 and its child 0.3 come before 0.4, as `hidden` was made before `shown` under the same
    // parent.
    EXPECT_EQ(OpaqueReds(frame), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    RenderList again;
    // No frame runs between the two builds, so a difference could come only from the builder or
    // from what the reused list still held.
    builder.Build(engine->scene, {540, 960}, again);
    EXPECT_EQ(OpaqueReds(again), OpaqueReds(frame))
        << "a second build of the same scene is the same";
    EXPECT_EQ(again.worldQuads.size(), frame.worldQuads.size());
}

TEST_F(FrameBuilderWalk, SoftShadowUnderEachFigureWhereTheSceneHasASun) {
    GameObject* figure = engine->scene.CreateObject("Figure");
    figure->AddComponent<CharacterRig>();
    figure->transform()->SetPosition({1, 0, 2});
    GameObject* away = engine->scene.CreateObject("Away");
    away->AddComponent<CharacterRig>();
    // This figure stays inactive in both builds, so a second quad in the list would be its shadow.
    away->SetActive(false);
    Frames(1);
    const std::unique_ptr<UiAtlas> atlas = GlRenderDevice::BuildAtlas();
    FrameBuilder builder(*atlas);
    RenderList frame;
    builder.Build(engine->scene, {540, 960}, frame);
    EXPECT_TRUE(frame.groundQuads.empty()) << "a shadow without a sun";

    // The light is the only thing added between the two builds, so the shadow must come from it.
    engine->scene.CreateObject("Sun")->AddComponent<Light>();
    Frames(1);
    builder.Build(engine->scene, {540, 960}, frame);
    ASSERT_EQ(frame.groundQuads.size(), 4u) << "one quad, for the active figure alone";
    glm::vec3 middle(0.0f);
    for (const QuadVertex& corner : frame.groundQuads) {
        EXPECT_NEAR(corner.position.y, 0.0f, 0.05f) << "the shadow does not lie at the feet";
        EXPECT_LT(corner.color.a, 1.0f);
        // A quarter of each of the four corners adds up to the quad's centre, which must lie under
        // the figure at x = 1, z = 2.
        middle += corner.position * 0.25f;
    }
    EXPECT_NEAR(middle.x, 1.0f, 1e-4f);
    EXPECT_NEAR(middle.z, 2.0f, 1e-4f);
}

}  // namespace
