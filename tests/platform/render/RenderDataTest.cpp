/*
 * Checks the data behind rendering without looking at pixels: which materials a renderer lists,
 * when it gets a private copy, how an outline edits those lists, how content describes them, and
 * when a particle effect counts as playing. The fixtures build on each other: the base one
 * registers the component types, and the outline one adds a small object tree with an outline on
 * top. Material identity is the thread through most tests, so they compare pointers as well as
 * colours. Behaviour that depends on the order of calls or on time is written as tables of cases,
 * replayed step by step.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "support/EngineFixture.h"

namespace {

// A power of two, so steps add up without rounding error: 32 steps make exactly 0.5 and 64 exactly
// 1. The tests that compare times for equality, or look one step before an end, depend on this.
constexpr double kDt = 1.0 / 64.0;

class RenderData : public EngineFixture {
protected:
    // The base set-up comes first, then the types are registered, before a test body can load
    // content that names them in its "type" fields.
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Instance().Add<MeshRenderer>();
        ComponentRegistry::Instance().Add<Outline>();
        ComponentRegistry::Instance().Add<ParticleEffect>();
    }

    // Gives the object a renderer whose list holds this one material; the renderer shares it and
    // makes no copy at this point.
    MeshRenderer* AddRenderer(GameObject* object, std::shared_ptr<Material> material) {
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMaterials({std::move(material)});
        return renderer;
    }
};

// A customer look with a body and a hair renderer, and a hidden child that the outline must
// not pick up.
class RenderDataOutline : public RenderData {
protected:
    // The outline is added last on purpose: it gathers its renderers when it is added, so the
    // children must already exist and Hidden must already be inactive.
    void SetUp() override {
        RenderData::SetUp();
        base = Materials::Current().Get("Skin");
        extra = std::make_shared<Material>("Extra");
        GameObject* look = engine->scene.CreateObject("Look");
        body = AddRenderer(look, base);
        hair = AddRenderer(engine->scene.CreateObject("Hair", look->transform()), base);
        GameObject* hidden = engine->scene.CreateObject("Hidden", look->transform());
        hidden->SetActive(false);
        unseen = AddRenderer(hidden, base);
        outline = look->AddComponent<Outline>();
    }

    // The list by short names: Base, Mask, Fill, Extra.
    std::string Names(const MeshRenderer* renderer) const {
        // Entries are recognised by pointer, so a private copy of Skin would not pass for Base but
        // show up as "?" and its name. That makes an unwanted copy visible in the compared text.
        std::string out;
        for (const auto& material : renderer->sharedMaterials) {
            if (!out.empty()) out += " ";
            if (material == base)
                out += "Base";
            else if (material == outline->outlineMaskMaterial)
                out += "Mask";
            else if (material == outline->outlineFillMaterial)
                out += "Fill";
            else if (material == extra)
                out += "Extra";
            else
                out += "?" + material->name;
        }
        return out;
    }

    // The materials are held here as well as in the renderers, so they can still be compared after
    // a list has dropped them. The component pointers below own nothing.
    std::shared_ptr<Material> base;
    std::shared_ptr<Material> extra;
    MeshRenderer* body = nullptr;
    MeshRenderer* hair = nullptr;
    MeshRenderer* unseen = nullptr;
    Outline* outline = nullptr;
};

TEST_F(RenderDataOutline, CoversTheRenderersOfItsObjectAndActiveDescendants) {
    // The outline's own object comes before its child, and Hidden's renderer is missing. The size
    // is asserted first because the next lines index into the list.
    ASSERT_EQ(outline->renderers.size(), 2u);
    EXPECT_EQ(outline->renderers[0], body);
    EXPECT_EQ(outline->renderers[1], hair);
}

struct OutlineCase {
    const char* name;
    const char* steps;  // S show, H hide, X another material appended by other code
    const char* list;
};

void PrintTo(const OutlineCase& c, std::ostream* out) { *out << c.name; }

class RenderDataOutlineSteps : public RenderDataOutline,
                               public ::testing::WithParamInterface<OutlineCase> {};

// Replays the letters in order, then compares the lists of both covered renderers. Colour and
// width stay the same throughout, as they play no part in the lists.
TEST_P(RenderDataOutlineSteps, MaterialListsFollowShowsAndHides) {
    const glm::vec4 red{1, 0, 0, 1};
    for (const char* step = GetParam().steps; *step; ++step) {
        if (*step == 'S') outline->HideOrShowOutLine(true, red, 4);
        if (*step == 'H') outline->HideOrShowOutLine(false, red, 4);
        if (*step == 'X')
            for (MeshRenderer* renderer : {body, hair}) {
                // Works on a copy and hands it back through SetMaterials, the way other code would
                // change a list while the outline is shown.
                auto list = renderer->sharedMaterials;
                list.push_back(extra);
                renderer->SetMaterials(list);
            }
    }
    EXPECT_EQ(Names(body), GetParam().list);
    EXPECT_EQ(Names(hair), GetParam().list);
    // Neither the outline nor the X step touches the inactive child, so its list must be as it was
    // set up.
    EXPECT_EQ(Names(unseen), "Base");
}

// Each show appends one Mask Fill pair and each hide takes one pair away, if there is one. SXH
// goes from "Base Mask Fill" to "Base Mask Fill Extra" to "Base Extra", so a hide has to find its
// pair and cannot just cut off the last two entries.
INSTANTIATE_TEST_SUITE_P(
    , RenderDataOutlineSteps,
    ::testing::Values(OutlineCase{"Show", "S", "Base Mask Fill"},
                      OutlineCase{"ShowThenHide", "SH", "Base"},
                      OutlineCase{"ShowTwice", "SS", "Base Mask Fill Mask Fill"},
                      OutlineCase{"ShowTwiceHideOnce", "SSH", "Base Mask Fill"},
                      OutlineCase{"ShowTwiceHideTwice", "SSHH", "Base"},
                      OutlineCase{"HideWhenNotShown", "H", "Base"},
                      OutlineCase{"HideTwiceAfterOneShow", "SHH", "Base"},
                      OutlineCase{"HideKeepsWhatCameAfter", "SXH", "Base Extra"},
                      OutlineCase{"ShowAgainAfterHide", "SHS", "Base Mask Fill"}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

// A show copies colour, width and mode into the outline's materials; a hide stores the new colour
// and width in the component and leaves the materials alone.
TEST_F(RenderDataOutline, ShowingRefreshesTheMaterialsAndHidingOnlyStores) {
    const glm::vec4 green{0, 1, 0, 1};
    const glm::vec4 red{1, 0, 0, 1};
    outline->HideOrShowOutLine(true, green, 4);
    EXPECT_EQ(outline->outlineFillMaterial->GetColor(Material::kOutlineColor), green);
    EXPECT_EQ(outline->outlineFillMaterial->GetFloat(Material::kOutlineWidth), 4);

    // Setting the mode reaches the materials with the next show, not at once: after the hide
    // below, the fill still has OutlineAll.
    outline->OutlineMode = Outline::Mode::OutlineVisible;
    outline->HideOrShowOutLine(false, red, 1);
    EXPECT_EQ(outline->OutlineColor, red);
    EXPECT_EQ(outline->OutlineWidth, 1);
    EXPECT_EQ(outline->outlineFillMaterial->GetColor(Material::kOutlineColor), green)
        << "hiding refreshes nothing";
    EXPECT_EQ(outline->outlineFillMaterial->mode, static_cast<int>(Outline::Mode::OutlineAll));

    // This show brings over everything that was pending, including the mode set before the hide,
    // and the mode goes to both the mask and the fill.
    outline->HideOrShowOutLine(true, red, 3);
    EXPECT_EQ(outline->outlineFillMaterial->GetColor(Material::kOutlineColor), red);
    EXPECT_EQ(outline->outlineFillMaterial->GetFloat(Material::kOutlineWidth), 3);
    EXPECT_EQ(outline->outlineFillMaterial->mode, static_cast<int>(Outline::Mode::OutlineVisible));
    EXPECT_EQ(outline->outlineMaskMaterial->mode, static_cast<int>(Outline::Mode::OutlineVisible));
}

// The second outline is shown later and in blue. If both used one fill material, the first would
// turn blue too.
TEST_F(RenderDataOutline, EachOutlineTintsOnlyItsOwnMaterials) {
    GameObject* other = engine->scene.CreateObject("Other");
    AddRenderer(other, base);
    Outline* second = other->AddComponent<Outline>();
    outline->HideOrShowOutLine(true, {1, 0, 0, 1}, 4);
    second->HideOrShowOutLine(true, {0, 0, 1, 1}, 2);
    EXPECT_NE(outline->outlineFillMaterial, second->outlineFillMaterial);
    EXPECT_EQ(outline->outlineFillMaterial->GetColor(Material::kOutlineColor),
              glm::vec4(1, 0, 0, 1));
}

TEST_F(RenderDataOutline, OwnInstancesSurviveAShowAndHide) {
    // The first access puts a private copy in the list. Only the address is kept, to compare with
    // what the renderer returns after its list has been extended and cut back.
    Material* own = body->material();
    outline->HideOrShowOutLine(true, {1, 0, 0, 1}, 4);
    outline->HideOrShowOutLine(false, {1, 0, 0, 1}, 4);
    EXPECT_EQ(body->material(), own) << "the outline's list changes must not make a second copy";
}

// Follows one shared material through two renderers: asking for material() replaces the shared
// entry with a copy in that renderer's own list, so later changes stay there.
TEST_F(RenderData, MaterialInstancesAreEachRenderersOwn) {
    std::shared_ptr<Material> hairColour = Materials::Current().Get("Hair");
    MeshRenderer* first = AddRenderer(engine->scene.CreateObject("Hair_01"), hairColour);
    MeshRenderer* second = AddRenderer(engine->scene.CreateObject("Hair_02"), hairColour);
    const glm::vec4 brown{0.4f, 0.2f, 0.1f, 1};

    first->material()->SetColor(Material::kBaseColor, brown);
    EXPECT_EQ(first->color(), brown);
    EXPECT_EQ(second->color(), glm::vec4(1)) << "the other renderer keeps the shared material";
    EXPECT_EQ(hairColour->color(), glm::vec4(1)) << "the shared material is untouched";
    EXPECT_EQ(Materials::Current().Get("Hair"), hairColour);
    // The copy takes the place of the original in sharedMaterials, which is why that list now
    // shows the instance's name.
    EXPECT_EQ(first->sharedMaterials[0]->name, "Hair (Instance)");
    EXPECT_EQ(first->material(), first->material()) << "one copy, made on first access";
    EXPECT_TRUE(first->IsOwnInstance(first->sharedMaterials[0].get()));

    // SetColor must go through a private copy as well, or the shared material would turn brown
    // here.
    second->SetColor(brown);
    EXPECT_NE(second->material(), first->material());
    EXPECT_EQ(hairColour->color(), glm::vec4(1));

    // Setting the list drops the brown copy: the renderer shows the shared white again, and its
    // next material() call makes a fresh copy.
    first->SetMaterials({hairColour});
    EXPECT_EQ(first->color(), glm::vec4(1)) << "a shared material put back is drawn as it is";
    EXPECT_NE(first->material(), hairColour.get()) << "and copied again on the next access";
}

TEST_F(RenderData, MaterialsTurnsEverySlotIntoAnInstance) {
    std::shared_ptr<Material> wood = Materials::Current().Get("Wood");
    MeshRenderer* renderer = engine->scene.CreateObject("Chair")->AddComponent<MeshRenderer>();
    // The same material sits in both slots on purpose: copies are made per slot, not per distinct
    // material.
    renderer->SetMaterials({wood, wood});
    const auto& own = renderer->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], wood);
    EXPECT_NE(own[1], wood);
    EXPECT_NE(own[0], own[1]) << "each slot gets its own copy";

    MeshRenderer* bare = engine->scene.CreateObject("Bare")->AddComponent<MeshRenderer>();
    ASSERT_NE(bare->material(), nullptr) << "an empty list gets a default material";
    EXPECT_EQ(bare->color(), glm::vec4(1));
}

// Instantiates one template twice to tell shared from private. A material given as a string is
// looked up by name and is the same object in both chairs; one given as an object is built anew
// for each.
TEST_F(RenderData, ContentNamesSharedMaterialsOrDescribesItsOwn) {
    const Template& chair = AddTemplate("Chair", R"({
        "name": "Chair",
        "components": [{
            "type": "MeshRenderer",
            "mesh": {"primitive": "Cylinder", "size": [1, 2, 1]},
            "sharedMaterials": ["Wood", {"name": "Glass", "shader": "Unlit",
                                         "colors": {"_BaseColor": [0, 0, 1, 0.5]},
                                         "floats": {"_Smoothness": 0.75}}]
        }, {"type": "Outline", "renderers": ["Seat"], "OutlineMode": "OutlineVisible",
            "OutlineWidth": 6}],
        "children": [{"name": "Seat",
                      "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Box"}}]}]
    })");
    MeshRenderer* first = Instantiate(chair)->GetComponent<MeshRenderer>();
    GameObject* secondChair = Instantiate(chair);
    MeshRenderer* second = secondChair->GetComponent<MeshRenderer>();

    EXPECT_EQ(first->mesh.primitive, PrimitiveType::Cylinder);
    EXPECT_EQ(first->mesh.size, glm::vec3(1, 2, 1));
    ASSERT_EQ(first->sharedMaterials.size(), 2u);
    EXPECT_EQ(first->sharedMaterials[0], Materials::Current().Find("Wood"));
    EXPECT_EQ(first->sharedMaterials[0], second->sharedMaterials[0]) << "named: shared";
    EXPECT_NE(first->sharedMaterials[1], second->sharedMaterials[1])
        << "described: one per renderer";
    const Material& glass = *first->sharedMaterials[1];
    EXPECT_EQ(glass.shader, MaterialShader::Unlit);
    EXPECT_EQ(glass.color(), glm::vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(glass.GetFloat("_Smoothness"), 0.75f);

    // The chair has a renderer of its own, so gathering would have found two. Just the Seat named
    // in the list is there, and the name has been resolved to that child's renderer.
    Outline* outline = secondChair->GetComponent<Outline>();
    ASSERT_EQ(outline->renderers.size(), 1u) << "listed renderers are kept, not gathered";
    EXPECT_EQ(outline->renderers[0]->gameObject()->name, "Seat");
    EXPECT_EQ(outline->OutlineMode, Outline::Mode::OutlineVisible);
    // No show has been called, so the width of 6 must have reached the fill material while the
    // outline was being set up.
    EXPECT_EQ(outline->outlineFillMaterial->GetFloat(Material::kOutlineWidth), 6)
        << "materials start from content";
}

struct BadMaterialCase {
    const char* name;
    const char* materials;  // the value of "sharedMaterials"
    const char* error;
};

void PrintTo(const BadMaterialCase& c, std::ostream* out) { *out << c.name; }

class RenderDataBadMaterial : public RenderData,
                              public ::testing::WithParamInterface<BadMaterialCase> {};

// Expects exactly one error with its full text. Errors from loading and from validation are put
// together, so a case need not know which stage finds the mistake, and one reported by both would
// fail.
TEST_P(RenderDataBadMaterial, IsOneContentError) {
    // A library of its own keeps the broken template apart from the engine's content.
    ContentLibrary bad;
    // The case's text is pasted in as the value: "[3]" gives {"components": [{"type":
    // "MeshRenderer", "sharedMaterials": [3]}]}.
    const std::string json =
        std::string(R"({"components": [{"type": "MeshRenderer", "sharedMaterials": )") +
        GetParam().materials + "}]}";
    auto errors = bad.AddText("Bad", "Bad.json", json);
    auto invalid = bad.Validate();
    errors.insert(errors.end(), invalid.begin(), invalid.end());
    // The message reads the last error only if there is one, since back() on an empty vector is
    // undefined.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors.back().ToString());
    EXPECT_EQ(errors[0].ToString(), GetParam().error);
}

// An expected text is the file name, the path to the offending value with array positions counted
// from 0, and the reason. An unknown key or shader is named in the message too.
INSTANTIATE_TEST_SUITE_P(
    , RenderDataBadMaterial,
    ::testing::Values(
        BadMaterialCase{"Number", "[3]",
                        "Bad.json: /components/0/sharedMaterials/0: expected a material name or a "
                        "material object, "
                        "found number"},
        BadMaterialCase{
            "UnknownKey", R"([{"colour": [1, 1, 1, 1]}])",
            "Bad.json: /components/0/sharedMaterials/0/colour: unknown material key 'colour'"},
        BadMaterialCase{"ShortColour", R"([{"colors": {"_BaseColor": [1, 0]}}])",
                        "Bad.json: /components/0/sharedMaterials/0/colors/_BaseColor: expected an "
                        "array of 4 numbers"},
        BadMaterialCase{
            "UnknownShader", R"([{"shader": "Toon"}])",
            "Bad.json: /components/0/sharedMaterials/0/shader: unknown MaterialShader \"Toon\" "
            "(one of: Lit, Unlit, OutlineMask, OutlineFill)"}),
    [](const ::testing::TestParamInfo<BadMaterialCase>& info) {
        return std::string(info.param.name);
    });

// The times that are used must not decrease from stopAt through deactivateAt to checkAt, because
// the test runs forward through them in that order.
struct ParticleCase {
    const char* name;
    bool loop;
    double stopAt;        // seconds after Play; negative: never
    double deactivateAt;  // seconds after Play; negative: never
    double checkAt;       // seconds after Play
    bool playing;
};

void PrintTo(const ParticleCase& c, std::ostream* out) { *out << c.name; }

class RenderDataParticles : public RenderData,
                            public ::testing::WithParamInterface<ParticleCase> {};

TEST_P(RenderDataParticles, PlayingFollowsBurstLoopAndStop) {
    const ParticleCase& c = GetParam();
    ParticleEffect* effect = engine->scene.CreateObject("Effect")->AddComponent<ParticleEffect>();
    effect->duration = 1;
    effect->loop = c.loop;
    effect->Play();
    double elapsed = 0;
    // Takes a time since Play and runs just the part not yet run. For StopEndsALoop that is 0.5
    // seconds, then Stop, then the 0.25 seconds left until 0.75.
    auto runTo = [&](double at) {
        RunFor(at - elapsed, kDt);
        elapsed = at;
    };
    if (c.stopAt >= 0) {
        runTo(c.stopAt);
        effect->Stop();
    }
    if (c.deactivateAt >= 0) {
        runTo(c.deactivateAt);
        // Off and on again with no time in between: the loop must end by being deactivated and
        // must not resume by itself on return.
        effect->gameObject()->SetActive(false);
        effect->gameObject()->SetActive(true);
    }
    runTo(c.checkAt);
    EXPECT_EQ(effect->isPlaying(), c.playing);
}

// With a duration of 1, the burst still plays at 0.984375, which is 63 of 64 steps, and has ended
// at exactly 1. The loop is checked ten durations later.
INSTANTIATE_TEST_SUITE_P(
    , RenderDataParticles,
    ::testing::Values(ParticleCase{"BurstPlaysThroughItsDuration", false, -1, -1, 0.984375, true},
                      ParticleCase{"BurstEndsAtItsDuration", false, -1, -1, 1.0, false},
                      ParticleCase{"LoopKeepsPlaying", true, -1, -1, 10.0, true},
                      ParticleCase{"StopEndsALoop", true, 0.5, -1, 0.75, false},
                      ParticleCase{"StopEndsABurst", false, 0.25, -1, 0.5, false},
                      ParticleCase{"DeactivatingStops", true, -1, 0.5, 0.75, false}),
    [](const ::testing::TestParamInfo<ParticleCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(RenderData, ParticlePlayRestartsOnlyWhenNotPlaying) {
    GameObject* object = engine->scene.CreateObject("Effect");
    ParticleEffect* effect = object->AddComponent<ParticleEffect>();
    effect->duration = 1;
    effect->Play();
    RunFor(0.5, kDt);
    // This call must not reset the clock. If it did, the effect would still be playing after the
    // next half second instead of ending there.
    effect->Play();
    EXPECT_EQ(effect->time(), 0.5) << "playing already: carries on";
    RunFor(0.5, kDt);
    EXPECT_FALSE(effect->isPlaying());
    effect->Play();
    EXPECT_TRUE(effect->isPlaying()) << "an ended burst plays again";

    object->SetActive(false);
    // Play on an inactive object is dropped. The start further down comes from playOnAwake, which
    // is set before the object becomes active because it takes effect at that moment.
    effect->Play();
    EXPECT_FALSE(effect->isPlaying()) << "an inactive effect does not play";
    effect->playOnAwake = true;
    object->SetActive(true);
    EXPECT_TRUE(effect->isPlaying()) << "plays when it becomes active";
}

TEST_F(RenderData, ParticleMaterialIsTheEffectsOwnCopy) {
    std::shared_ptr<Material> sparkle = Materials::Current().Get("Sparkle");
    ParticleEffect* effect = engine->scene.CreateObject("Effect")->AddComponent<ParticleEffect>();
    effect->sharedMaterial = sparkle;
    // The first access swaps sharedMaterial for a private copy, so the green lands in the copy and
    // sparkle stays white. Later accesses return that same copy.
    effect->material()->SetColor(Material::kBaseColor, {0, 1, 0, 1});
    EXPECT_EQ(sparkle->color(), glm::vec4(1));
    EXPECT_EQ(effect->sharedMaterial->color(), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(effect->material(), effect->material());
}

}  // namespace
