// Camera::FaceLikeMain keeps what it worked out for the objects that face the player; whatever
// changes between two calls, the turn it gives is bit for bit the one SetForward gives.

#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/EngineFixture.h"

namespace {

Transform* Child(Scene& scene, const char* name, Transform* parent, glm::vec3 degrees) {
    Transform* t = scene.CreateObject(name, parent)->transform();
    t->SetLocalEulerAngles(degrees);
    return t;
}

// A label under a customer under a pool under the managers, as the shop holds its customers, and
// the main camera looking down at the floor.
struct Shop {
    explicit Shop(Scene& in) : scene(in) {
        GameObject* eye = scene.CreateObject("Main Camera");
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
        camera->transform()->SetLocalEulerAngles({38, 12, 0});
        managers = Child(scene, "Managers", nullptr, {0, 20, 0});
        pool = Child(scene, "PoolCustomer", managers, {0, 35, 0});
        customer = Child(scene, "Customer", pool, {0, -70, 5});
        label = Child(scene, "Bubble", customer, {10, 0, 0});
    }

    Scene& scene;
    Camera* camera = nullptr;
    Transform *managers = nullptr, *pool = nullptr, *customer = nullptr, *label = nullptr;
};

// FaceLikeMain's turn of `target` against SetForward's, applied afresh to the same target.
void ExpectSetForwardsTurn(const Shop& shop, Transform& target, const std::string& after) {
    Camera::FaceLikeMain(target);
    const glm::quat faced = target.localRotation();
    target.SetForward(shop.camera->transform()->forward());
    const glm::quat reference = target.localRotation();
    EXPECT_EQ(std::memcmp(&faced, &reference, sizeof faced), 0)
        << after << ": " << faced.w << " " << faced.x << " " << faced.y << " " << faced.z
        << " against " << reference.w << " " << reference.x << " " << reference.y << " "
        << reference.z;
}

struct ChangeCase {
    const char* name;
    // Changes the shop between two calls; may point `target` at another object.
    std::function<void(Shop&, Transform*& target)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class FaceLikeMainAfter : public EngineFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FaceLikeMainAfter, TurnsAsSetForwardDoes) {
    Shop shop(engine->scene);
    Transform* target = shop.label;
    ExpectSetForwardsTurn(shop, *target, "first call");
    ExpectSetForwardsTurn(shop, *target, "nothing changed");
    GetParam().change(shop, target);
    ExpectSetForwardsTurn(shop, *target, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FaceLikeMainAfter,
    ::testing::Values(
        ChangeCase{"CameraTurns",
                   [](Shop& s, Transform*&) {
                       s.camera->transform()->SetLocalEulerAngles({50, -30, 4});
                   }},
        ChangeCase{"ParentTurns",
                   [](Shop& s, Transform*&) {
                       s.customer->SetLocalEulerAngles({0, 170, 0});
                   }},
        ChangeCase{"GrandparentTurns",
                   [](Shop& s, Transform*&) {
                       s.pool->SetLocalEulerAngles({0, -80, 3});
                   }},
        ChangeCase{"RootTurns",
                   [](Shop& s, Transform*&) {
                       s.managers->SetLocalEulerAngles({7, 7, 7});
                   }},
        ChangeCase{
            "ParentMovesToAnotherGrandparent",
            [](Shop& s, Transform*&) {
                s.customer->SetParent(Child(s.scene, "OtherPool", s.managers, {0, 90, 0}), false);
            }},
        ChangeCase{"GrandparentMovesToAnotherRoot",
                   [](Shop& s, Transform*&) {
                       s.pool->SetParent(Child(s.scene, "OtherRoot", nullptr, {0, -45, 0}), false);
                   }},
        // Made again after the old ones are gone, so the new objects may take their memory.
        ChangeCase{"ChainReplaced",
                   [](Shop& s, Transform*& target) {
                       s.scene.Destroy(s.managers->gameObject());
                       s.scene.FlushDestroyed();
                       Transform* pool =
                           Child(s.scene, "PoolCustomer",
                                 Child(s.scene, "Managers", nullptr, {0, 60, 0}), {0, 10, 0});
                       target = Child(s.scene, "Bubble",
                                      Child(s.scene, "Customer", pool, {0, -20, 0}), {0, 5, 0});
                   }},
        ChangeCase{"AnotherTargetWithoutGrandparent",
                   [](Shop& s, Transform*& target) {
                       target = Child(s.scene, "Bubble",
                                      Child(s.scene, "Station", nullptr, {0, 33, 0}), {});
                   }},
        ChangeCase{
            "AnotherTargetAtTheRoot",
            [](Shop& s, Transform*& target) { target = Child(s.scene, "Loose", nullptr, {}); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

using FaceLikeMainTest = EngineFixture;

TEST_F(FaceLikeMainTest, DoesNothingWithoutAMainCamera) {
    Shop shop(engine->scene);
    shop.camera->gameObject()->tag = "Untagged";
    const glm::quat before = shop.label->localRotation();
    Camera::FaceLikeMain(*shop.label);
    EXPECT_EQ(shop.label->localRotation(), before);
}

}  // namespace
