// CameraFacing keeps what it worked out for an object that faces the player, and leaves the
// object alone while nothing has changed; whatever changes between two calls, the turn it gives is
// bit for bit the one SetForward gives.

#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/render/CameraFacing.h"
#include "support/EngineFixture.h"

namespace {

// The angles are local, so an object's turn in the world is the product of its own and those of
// the parents above it; a null parent makes a root object.
Transform* Child(Scene& scene, const char* name, Transform* parent, glm::vec3 degrees) {
    Transform* t = scene.CreateObject(name, parent)->transform();
    t->SetLocalEulerAngles(degrees);
    return t;
}

// A label under a customer under a pool under the managers, as the shop holds its customers, and
// the main camera on its rig looking down at the floor.
struct Shop {
    explicit Shop(Scene& in) : scene(in) {
        rig = Child(scene, "Camera Rig", nullptr, {0, 15, 0});
        GameObject* eye = scene.CreateObject("Main Camera", rig);
        // The tag marks this camera as the main one: with the tag changed, Face leaves its target
        // as it was.
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
        camera->transform()->SetLocalEulerAngles({38, 12, 0});
        // Each level of this chain has a turn of its own, so a facing that left one of them out
        // would give the label another local rotation.
        managers = Child(scene, "Managers", nullptr, {0, 20, 0});
        pool = Child(scene, "PoolCustomer", managers, {0, 35, 0});
        customer = Child(scene, "Customer", pool, {0, -70, 5});
        label = Child(scene, "Bubble", customer, {10, 0, 0});
    }

    Scene& scene;
    Camera* camera = nullptr;
    Transform* rig = nullptr;
    Transform *managers = nullptr, *pool = nullptr, *customer = nullptr, *label = nullptr;
};

// The facing's turn of `target` against SetForward's, applied to a new object beside it.
void ExpectSetForwardsTurn(Shop& shop, CameraFacing& facing, Transform& target,
                           const std::string& after) {
    // Face goes first and its result is copied out, so nothing done for the reference below can
    // flow into it.
    facing.Face(target);
    const glm::quat faced = target.localRotation();
    // The reference object shares the target's parent, so the same world direction must come out
    // as the same local rotation in both.
    Transform* beside = Child(shop.scene, "Beside", target.parent(), {});
    beside->SetForward(shop.camera->transform()->forward());
    const glm::quat reference = beside->localRotation();
    // The rotation is already copied, as the object is gone after the flush. Removing it leaves
    // the chain as it was for the next call.
    shop.scene.Destroy(beside->gameObject());
    shop.scene.FlushDestroyed();
    // Bytes are compared because == on floats takes 0 and -0 as equal, and a tolerance would hide
    // a difference in the last bit.
    EXPECT_EQ(std::memcmp(&faced, &reference, sizeof faced), 0)
        << after << ": " << faced.w << " " << faced.x << " " << faced.y << " " << faced.z
        << " against " << reference.w << " " << reference.x << " " << reference.y << " "
        << reference.z;
}

struct ChangeCase {
    // Also the suffix of the generated test's name, so it must be unique and made of letters,
    // digits and underscores only.
    const char* name;
    // Changes the shop between two calls; may point `target` at another object.
    std::function<void(Shop&, Transform*& target)> change;
};

// GoogleTest finds this overload through the type's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class CameraFacingAfter : public EngineFixture, public ::testing::WithParamInterface<ChangeCase> {};

// One facing serves all three calls: the first fills what it keeps, the second finds nothing
// changed, and the third has to notice what the case did.
TEST_P(CameraFacingAfter, TurnsAsSetForwardDoes) {
    Shop shop(engine->scene);
    CameraFacing facing;
    Transform* target = shop.label;
    ExpectSetForwardsTurn(shop, facing, *target, "first call");
    // The rotation alone cannot show that the second call was skipped, since working it out again
    // gives the same bits. The version can: it stays equal only if the target was not written to.
    const uint64_t faced = target->placementVersion();
    ExpectSetForwardsTurn(shop, facing, *target, "nothing changed");
    EXPECT_EQ(target->placementVersion(), faced) << "turned again with nothing changed";
    GetParam().change(shop, target);
    ExpectSetForwardsTurn(shop, facing, *target, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CameraFacingAfter,
    ::testing::Values(
        ChangeCase{"CameraTurns",
                   [](Shop& s, Transform*&) {
                       s.camera->transform()->SetLocalEulerAngles({50, -30, 4});
                   }},
        ChangeCase{"CameraRigTurns",
                   [](Shop& s, Transform*&) {
                       // The camera's own local angles stay as they are here; only its forward in
                       // the world changes, through its parent.
                       s.rig->SetLocalEulerAngles({0, -40, 0});
                   }},
        ChangeCase{"TargetTurnedBySomethingElse",
                   [](Shop&, Transform*& target) {
                       // Camera and parents are untouched, so the turn worked out before is still
                       // right, but the target no longer has it and must get it again.
                       target->SetLocalEulerAngles({0, 45, 0});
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
                // With false the customer keeps its local rotation, and the label keeps its
                // parent. What differs is higher up: a yaw of 90 in place of the old pool's 35.
                s.customer->SetParent(Child(s.scene, "OtherPool", s.managers, {0, 90, 0}), false);
            }},
        ChangeCase{"GrandparentMovesToAnotherRoot",
                   [](Shop& s, Transform*&) {
                       s.pool->SetParent(Child(s.scene, "OtherRoot", nullptr, {0, -45, 0}), false);
                   }},
        // Made again after the old ones are gone, so the new objects may take their memory.
        ChangeCase{"ChainReplaced",
                   [](Shop& s, Transform*& target) {
                       // This takes the label along with its parents, so `target` must be given a
                       // new object before the case returns.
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
                       // The station is a root object, so this chain ends one level above the
                       // target, while the facing last worked on one with three parents.
                       target = Child(s.scene, "Bubble",
                                      Child(s.scene, "Station", nullptr, {0, 33, 0}), {});
                   }},
        ChangeCase{
            "AnotherTargetAtTheRoot",
            [](Shop& s, Transform*& target) { target = Child(s.scene, "Loose", nullptr, {}); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

using CameraFacingTest = EngineFixture;

TEST_F(CameraFacingTest, DoesNothingWithoutAMainCamera) {
    Shop shop(engine->scene);
    shop.camera->gameObject()->tag = "Untagged";
    const glm::quat before = shop.label->localRotation();
    // A new facing has nothing kept from an earlier call, and the label starts with a pitch of 10,
    // so a turn made without a main camera would show.
    CameraFacing().Face(*shop.label);
    EXPECT_EQ(shop.label->localRotation(), before);
}

}  // namespace
