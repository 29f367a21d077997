/*
 * Checks ray casts, overlap tests and trigger contacts against colliders living in a scene. A test
 * describes a collider as a ShapeSpec, Build turns it into an object, and the query result is
 * compared with geometry worked out by hand or with Inside, a separate point test sampled in the
 * random rounds. The contact tests move colliders, run frames and read what ContactProbe wrote
 * through the shared `contacts` pointer, which is set only between SetUp and TearDown of
 * PhysicsTrigger. Several expectations rest on the order in which colliders joined the world, so
 * the order of Build calls matters there.
 */
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/core/StateDump.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace {

constexpr float kInf = Physics::Infinity;

// The random tests cast `round % 4` to this type, so the values must run from 0 without gaps, and
// that 4 must grow with any shape added here.
enum class Shape { Box, Sphere, Capsule, Character };

// One collider on one object, optionally under a scaled parent. `dims` is the box's size; the
// sphere's radius in x; the capsule's radius, height and direction; the controller's radius and
// height.
struct ShapeSpec {
    // With the defaults a spec is a box of side 1 at the origin, so many cases name only the
    // fields they are about.
    Shape shape = Shape::Box;
    // For a capsule z holds the direction as a float: 0 is x, 1 is y, 2 is z. {0.5, 3, 1} is
    // therefore radius 0.5, height 3, standing along y.
    glm::vec3 dims{1.0f};
    // In the object's local units, so scale applies to it: centre y = 1 under scale 2 lies 2 world
    // units up.
    glm::vec3 center{0.0f};
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
    // Any value but 1, 1, 1 makes Build put the object under an extra parent.
    glm::vec3 parentScale{1.0f};
};

// Fields are set after the collider has joined the world, as code that adds a collider and
// then sizes it does.
Collider* Build(Scene& scene, const ShapeSpec& spec, const std::string& name = "Shape") {
    // Stays null for an unscaled parent, which makes the object a root of the scene.
    Transform* parent = nullptr;
    if (spec.parentScale != glm::vec3(1.0f)) {
        parent = scene.CreateObject(name + "Parent")->transform();
        parent->SetLocalScale(spec.parentScale);
    }
    // The parent is given at creation, so the position, angles and scale set below are local to
    // it. Position x = 1 under parent scale 2 ends up at world x = 2.
    GameObject* object = scene.CreateObject(name, parent);
    Transform* t = object->transform();
    t->SetLocalPosition(spec.position);
    t->SetLocalEulerAngles(spec.euler);
    t->SetLocalScale(spec.scale);
    // Each branch sets the shape's own fields through its concrete type, then hands over the base
    // pointer that SetCenter and the caller use. A new Shape value needs a branch here, or the
    // null pointer is dereferenced below.
    Collider* collider = nullptr;
    switch (spec.shape) {
        case Shape::Box: {
            auto* box = object->AddComponent<BoxCollider>();
            box->SetSize(spec.dims);
            collider = box;
            break;
        }
        case Shape::Sphere: {
            auto* sphere = object->AddComponent<SphereCollider>();
            sphere->SetRadius(spec.dims.x);
            collider = sphere;
            break;
        }
        case Shape::Capsule: {
            auto* capsule = object->AddComponent<CapsuleCollider>();
            capsule->SetRadius(spec.dims.x);
            capsule->SetHeight(spec.dims.y);
            capsule->SetDirection(static_cast<int>(spec.dims.z));
            collider = capsule;
            break;
        }
        case Shape::Character: {
            auto* controller = object->AddComponent<CharacterController>();
            controller->SetRadius(spec.dims.x);
            controller->SetHeight(spec.dims.y);
            collider = controller;
            break;
        }
    }
    collider->SetCenter(spec.center);
    return collider;
}

// Keeps the direction's length as given. The tests rely on that to cast with an unnormalised
// direction and with a zero one.
Ray MakeRay(glm::vec3 origin, glm::vec3 direction) {
    Ray ray;
    ray.origin = origin;
    ray.direction = direction;
    return ray;
}

// Every query here reads the colliders of the fixture's engine, so a test sees just the shapes it
// built itself.
class PhysicsTest : public EngineFixture {
protected:
    Collider* Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
        return Build(engine->scene, {.shape = Shape::Box, .dims = size, .position = position},
                     name);
    }
    // The name of the nearest object hit, or "" for none.
    static std::string FirstHit(const Ray& ray, float maxDistance = kInf,
                                unsigned mask = Physics::DefaultRaycastLayers,
                                TriggerQuery triggers = TriggerQuery::Hit) {
        // Read only after Raycast has returned true; on a miss the name comes from nowhere in this
        // record.
        RaycastHit hit;
        if (!Physics::Raycast(ray, hit, maxDistance, mask, triggers)) return "";
        return hit.gameObject()->name;
    }
};

// ---- Ray casts against each shape ------------------------------------------------------------

struct RayCase {
    // Also becomes the generated test's name, which GoogleTest allows to hold only letters, digits
    // and underscores, and which must be unique within the suite.
    const char* name;
    ShapeSpec spec;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hit;
    // World units from the origin, not multiples of the direction's length. Not looked at when
    // `hit` is false.
    float distance = 0;
    glm::vec3 normal{0.0f};  // checked when not zero
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct, so it must stay in the same namespace as RayCase.
void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

// Joins the engine fixture with the parameter interface, so each RayCase runs in a fresh fixture
// with one collider in the scene.
class PhysicsRayShape : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRayShape, HitsAtTheExpectedDistanceAndNormal) {
    const RayCase& c = GetParam();
    Collider* collider = Build(engine->scene, c.spec);
    RaycastHit hit;
    const bool found = Physics::Raycast(MakeRay(c.origin, c.direction), hit);
    // Must be fatal: when a hit was expected and none came, the lines below would read a record
    // that was not filled.
    ASSERT_EQ(found, c.hit);
    if (!c.hit) return;
    EXPECT_EQ(hit.collider, collider);
    EXPECT_EQ(hit.transform(), collider->transform());
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // The direction is normalised here because the distance is in world units. For {0, -3, 0} from
    // y = 7 and distance 6 the point is y = 1; without normalising it would be y = -11.
    const glm::vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0.0f, 1e-4f);
    if (c.normal != glm::vec3(0.0f)) {
        // The case's normal may have any length, so {1, 0, -1} can stand for a 45 degree face; the
        // normal reported by the cast must be of unit length to match.
        EXPECT_NEAR(glm::distance(hit.normal, glm::normalize(c.normal)), 0.0f, 1e-4f)
            << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    }
}

// Half the diagonal of a 2 by 2 square, the reach of that box's corner after a 45 degree turn. At
// x = 0.3 its slanted face lies at z = -(1.414 - 0.3) = -1.114, so a ray from z = -5 travels
// 3.886.
const float kRoot2 = std::sqrt(2.0f);

// Round caps are worked out from the core segment, whose half length is height / 2 - radius.
// CapsuleAlongXCapFromAbove: 4 / 2 - 1 = 1, the ray at x = 1.5 is 0.5 past the core's end, the cap
// is sqrt(1 - 0.25) = 0.866 high there, and 5 - 0.866 = 4.134. CharacterLowerCap: the core starts
// at y = 0.5, the ray passes 0.3 below it, sqrt(0.25 - 0.09) = 0.4, so 5 - 0.4 = 4.6. A ray that
// starts inside a shape is expected to hit at distance 0 with a normal facing back along the ray.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsRayShape,
    ::testing::Values(
        RayCase{"BoxFront", {.dims = {2, 2, 2}}, {0, 0, -5}, {0, 0, 1}, true, 4, {0, 0, -1}},
        RayCase{"BoxFromAboveUnnormalisedDirection",
                {.dims = {2, 2, 2}},
                {0.5f, 7, 0},
                {0, -3, 0},
                true,
                6,
                {0, 1, 0}},
        RayCase{"BoxPassesAbove", {.dims = {2, 2, 2}}, {0, 1.01f, -5}, {0, 0, 1}, false},
        RayCase{"BoxBehindTheOrigin", {.dims = {2, 2, 2}}, {0, 0, 5}, {0, 0, 1}, false},
        RayCase{"BoxRotated45AboutY",
                {.dims = {2, 2, 2}, .euler = {0, 45, 0}},
                {0.3f, 0, -5},
                {0, 0, 1},
                true,
                5 - (kRoot2 - 0.3f),
                {1, 0, -1}},
        RayCase{"BoxRotated90AboutXTurnsItsLengthUp",
                {.dims = {1, 1, 4}, .euler = {90, 0, 0}},
                {0, 1.5f, -5},
                {0, 0, 1},
                true,
                4.5f,
                {0, 0, -1}},
        RayCase{"BoxScaledAlongX",
                {.dims = {1, 1, 1}, .scale = {4, 1, 1}},
                {-5, 0, 0},
                {1, 0, 0},
                true,
                3,
                {-1, 0, 0}},
        RayCase{"BoxScaledAlongXSeenFromTheFront",
                {.dims = {1, 1, 1}, .scale = {4, 1, 1}},
                {1.9f, 0, -5},
                {0, 0, 1},
                true,
                4.5f,
                {0, 0, -1}},
        RayCase{"BoxNegativeScale",
                {.dims = {1, 1, 1}, .scale = {-2, 1, 1}},
                {-5, 0, 0},
                {1, 0, 0},
                true,
                4},
        RayCase{"BoxCentreScaledWithTheObject",
                {.dims = {1, 1, 1}, .center = {0, 1, 0}, .scale = {2, 2, 2}},
                {0, 2, -5},
                {0, 0, 1},
                true,
                4},
        RayCase{"BoxCentreOffsetMissedBelow",
                {.dims = {1, 1, 1}, .center = {0, 1, 0}, .scale = {2, 2, 2}},
                {0, 0.9f, -5},
                {0, 0, 1},
                false},
        RayCase{"BoxUnderScaledParent",
                {.dims = {1, 1, 1}, .position = {1, 0, 0}, .parentScale = {2, 2, 2}},
                {2, 0, -5},
                {0, 0, 1},
                true,
                4},
        RayCase{"BoxFlatWall", {.dims = {4, 3, 0}}, {1, 1, -5}, {0, 0, 1}, true, 5, {0, 0, -1}},
        RayCase{
            "BoxStartInside", {.dims = {2, 2, 2}}, {0.2f, 0.3f, 0}, {0, 0, 1}, true, 0, {0, 0, -1}},
        RayCase{"SphereFront",
                {.shape = Shape::Sphere, .dims = {1, 0, 0}},
                {0, 0, -5},
                {0, 0, 1},
                true,
                4,
                {0, 0, -1}},
        RayCase{"SphereOffCentre",
                {.shape = Shape::Sphere, .dims = {1, 0, 0}},
                {0, 0.6f, -5},
                {0, 0, 1},
                true,
                5 - 0.8f,
                {0, 0.6f, -0.8f}},
        RayCase{"SphereMissedBeside",
                {.shape = Shape::Sphere, .dims = {1, 0, 0}},
                {0, 1.01f, -5},
                {0, 0, 1},
                false},
        RayCase{"SphereScaledByItsLargestAxis",
                {.shape = Shape::Sphere, .dims = {0.5f, 0, 0}, .scale = {1, 3, 1}},
                {0, 0, -5},
                {0, 0, 1},
                true,
                3.5f},
        RayCase{"SphereWithCentre",
                {.shape = Shape::Sphere, .dims = {1, 0, 0}, .center = {3, 0, 0}},
                {3, 5, 0},
                {0, -1, 0},
                true,
                4,
                {0, 1, 0}},
        RayCase{"SphereStartInside",
                {.shape = Shape::Sphere, .dims = {1, 0, 0}},
                {0.5f, 0, 0},
                {1, 0, 0},
                true,
                0,
                {-1, 0, 0}},
        RayCase{"CapsuleSideWall",
                {.shape = Shape::Capsule, .dims = {0.5f, 3, 1}},
                {-5, 1, 0},
                {1, 0, 0},
                true,
                4.5f,
                {-1, 0, 0}},
        RayCase{"CapsuleTopCap",
                {.shape = Shape::Capsule, .dims = {0.5f, 3, 1}},
                {0, 5, 0},
                {0, -1, 0},
                true,
                3.5f,
                {0, 1, 0}},
        RayCase{"CapsuleAlongXCapFromAbove",
                {.shape = Shape::Capsule, .dims = {1, 4, 0}},
                {1.5f, 5, 0},
                {0, -1, 0},
                true,
                5 - std::sqrt(0.75f),
                {0.5f, std::sqrt(0.75f), 0}},
        RayCase{"CapsuleAlongZMissedPastItsEnd",
                {.shape = Shape::Capsule, .dims = {0.5f, 2, 2}},
                {0, 5, 1.05f},
                {0, -1, 0},
                false},
        RayCase{"CapsuleShorterThanItsWidthIsASphere",
                {.shape = Shape::Capsule, .dims = {1, 1, 1}},
                {0, 5, 0},
                {0, -1, 0},
                true,
                4},
        RayCase{"CapsuleRotatedLiesFlat",
                {.shape = Shape::Capsule, .dims = {0.5f, 4, 1}, .euler = {0, 0, 90}},
                {1.2f, 5, 0},
                {0, -1, 0},
                true,
                4.5f,
                {0, 1, 0}},
        RayCase{"CapsuleStartInside",
                {.shape = Shape::Capsule, .dims = {0.5f, 3, 1}},
                {0, 1.2f, 0.1f},
                {1, 0, 0},
                true,
                0},
        RayCase{"CharacterTop",
                {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .center = {0, 1, 0}},
                {0, 5, 0},
                {0, -1, 0},
                true,
                3,
                {0, 1, 0}},
        RayCase{"CharacterLowerCap",
                {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .center = {0, 1, 0}},
                {-5, 0.2f, 0},
                {1, 0, 0},
                true,
                4.6f,
                {-0.8f, -0.6f, 0}},
        RayCase{"CharacterIsUprightWhateverItsFields",
                {.shape = Shape::Character, .dims = {0.5f, 4, 0}},
                {0, 5, 0},
                {0, -1, 0},
                true,
                3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ray casts checked against an independent inside-test ------------------------------------

// Whether a point lies inside the described shape, from its description alone (no parent scale,
// uniform scale for round shapes).
bool Inside(const ShapeSpec& spec, Transform& t, glm::vec3 point) {
    // Going to local space undoes position, rotation and scale at once, so the point can be
    // compared with the unscaled dims. For round shapes this holds only under uniform scale, since
    // otherwise a local sphere is an ellipsoid in the world.
    const glm::vec3 local = t.InverseTransformPoint(point) - spec.center;
    if (spec.shape == Shape::Box)
        return glm::all(glm::lessThanEqual(glm::abs(local), spec.dims * 0.5f));
    const float radius = spec.dims.x;
    if (spec.shape == Shape::Sphere) return glm::length(local) <= radius;
    // A controller has no direction field, so dims.z is ignored and its axis is local y, which
    // still turns with the object.
    const int axis = spec.shape == Shape::Character ? 1 : static_cast<int>(spec.dims.z);
    // Half the length of the core segment between the cap centres: radius 0.5 and height 3 give 1.
    // A height below twice the radius gives 0, a sphere, and also keeps the bounds of the clamp
    // below in order, as std::clamp requires.
    const float half = std::max(0.0f, spec.dims.y * 0.5f - radius);
    glm::vec3 core(0.0f);
    // The point of the core segment nearest to `local`. The other two coordinates stay 0, as the
    // core runs through the centre along one axis.
    core[axis] = std::clamp(local[axis], -half, half);
    return glm::length(local - core) <= radius;
}

TEST_F(PhysicsTest, RayCastsAgreeWithPointSamplingForRandomShapesAndRays) {
    // The fixed seed makes a rerun of the same build draw the same shapes, so the round number in
    // a failure message is enough to find the case again.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_real_distribution<float> positive(0.3f, 2);
    for (int round = 0; round < 300; ++round) {
        ShapeSpec spec;
        spec.shape = static_cast<Shape>(round % 4);
        // Radius 0.3 to 2, height 0.6 to 4, direction 0 to 2. As 3 and 4 share no factor, the
        // capsule rounds 2, 6 and 10 get directions 2, 0 and 1, so each axis comes up.
        spec.dims = {positive(random), positive(random) * 2, static_cast<float>(round % 3)};
        // A box needs three lengths; the direction value 0 from round % 3 would make it flat.
        if (spec.shape == Shape::Box)
            spec.dims = {positive(random), positive(random), positive(random)};
        spec.center = {unit(random), unit(random), unit(random)};
        spec.position = {unit(random) * 2, unit(random) * 2, unit(random) * 2};
        spec.euler = {unit(random) * 180, unit(random) * 180, unit(random) * 180};
        const float uniform = positive(random);
        // Boxes may stretch by axis, as Inside compares them axis by axis. Round shapes get one
        // factor, which Inside needs to be right.
        spec.scale = spec.shape == Shape::Box
                         ? glm::vec3(positive(random), positive(random), positive(random))
                         : glm::vec3(uniform);
        GameObject* object = Build(engine->scene, spec)->gameObject();

        const glm::vec3 origin(unit(random) * 6, unit(random) * 6, unit(random) * 6);
        // Aims at the object's position with up to 1 unit of error on each axis, so the rounds can
        // give both hits and misses.
        const glm::vec3 direction = glm::normalize(
            spec.position - origin + glm::vec3(unit(random), unit(random), unit(random)));
        // 10000 samples of 0.002 cover the first 20 units of the ray. This step is also the
        // tolerance of the comparison below.
        constexpr float kStep = 0.002f;
        // Distance of the first sample inside the shape; -1 stands for none, since 0 is a real
        // answer when the ray starts inside.
        float firstInside = -1;
        for (int i = 0; i < 10000; ++i) {
            const float s = static_cast<float>(i) * kStep;
            if (Inside(spec, *object->transform(), origin + direction * s)) {
                firstInside = s;
                break;
            }
        }
        RaycastHit hit;
        const bool found = Physics::Raycast(MakeRay(origin, direction), hit);
        if (firstInside >= 0) {
            ASSERT_TRUE(found) << "round " << round;
            // The sample before the first inside one was outside, so the surface lies between the
            // two. With the first inside sample at 3.412 the cast must report 3.410 to 3.412, give
            // or take 1e-4 for rounding.
            EXPECT_LE(hit.distance, firstInside + 1e-4f) << "round " << round;
            EXPECT_GE(hit.distance, firstInside - kStep - 1e-4f) << "round " << round;
        } else if (found) {
            // Only a graze between samples may be found where no sample was inside; the point
            // found must still lie on the surface.
            EXPECT_TRUE(Inside(spec, *object->transform(), hit.point - hit.normal * 1e-3f))
                << "round " << round;
        }
        // Destroy only marks the object; the flush removes it at once without running a frame.
        // Without it the next round's ray could hit this round's shape.
        engine->scene.Destroy(object);
        engine->scene.FlushDestroyed();
    }
}

// ---- Ray casts among several colliders ------------------------------------------------------

TEST_F(PhysicsTest, TheNearestColliderIsHitWhateverTheOrderTheyJoined) {
    // Added neither from near to far nor from far to near, so a query that followed join order
    // would give a wrong answer.
    Box("Far", {0, 0, 9});
    Box("Near", {0, 0, 3});
    Box("Middle", {0, 0, 6});
    Box("Aside", {5, 0, 1});
    const Ray ray = MakeRay({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject()->name, "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);

    // RaycastAll returns the hits nearest first. The front faces are at 2.5, 5.5 and 8.5, so a
    // limit of 6 keeps two of them, and the box at x = 5 is never on the ray.
    std::vector<std::string> order;
    for (const RaycastHit& each : Physics::RaycastAll(ray))
        order.push_back(each.gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Near", "Middle", "Far"}));
    EXPECT_EQ(Physics::RaycastAll(ray, 6).size(), 2u);
}

TEST_F(PhysicsTest, MaximumDistanceIsInclusiveAndANegativeOneHitsNothing) {
    // The front face is at z = 5 - 1 = 4, the exact limit tried below.
    Box("Wall", {0, 0, 5}, {2, 2, 2});
    const Ray ray = MakeRay({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(FirstHit(ray, 3.99f), "");
    EXPECT_EQ(FirstHit(ray, 4), "Wall");
    EXPECT_EQ(FirstHit(ray, -1), "");
    // A zero direction points nowhere and cannot be normalised; it must count as a miss.
    EXPECT_EQ(FirstHit(MakeRay({0, 0, 0}, {0, 0, 0})), "");
}

TEST_F(PhysicsTest, LayerMasksSelectByTheObjectsLayer) {
    // One row of the table: the layer put on the target, the mask of the query, and whether the
    // target should be found.
    struct MaskCase {
        int layer;
        unsigned mask;
        bool hit;
    };
    const unsigned wall = Layers::Mask({"Wall"});
    // Bit n of a mask stands for layer n, so 1u admits layer 0 alone and 31 is the highest layer a
    // 32-bit mask can hold. For 40 and -1 no bit exists, and shifting by them is undefined in C++,
    // so even AllLayers must not match.
    const MaskCase cases[] = {
        {Layers::Wall, wall, true},
        {Layers::Wall, 1u, false},
        {Layers::Wall, Physics::DefaultRaycastLayers, true},
        {Layers::Default, wall, false},
        {Layers::Default, Layers::Mask({"Default", "Wall"}), true},
        {Layers::FromName("Ignore Raycast"), Physics::DefaultRaycastLayers, false},
        {Layers::FromName("Ignore Raycast"), Physics::AllLayers, true},
        {31, Physics::AllLayers, true},
        {40, Physics::AllLayers, false},  // not a layer: never in a mask
        {-1, Physics::AllLayers, false},
    };
    // One box serves all rows. Its layer changes after it joined the world, so the query has to
    // use the object's current layer and not one noted at joining.
    Collider* box = Box("Target", {0, 0, 5});
    for (const MaskCase& c : cases) {
        box->gameObject()->layer = c.layer;
        EXPECT_EQ(FirstHit(MakeRay({0, 0, 0}, {0, 0, 1}), kInf, c.mask) == "Target", c.hit)
            << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST_F(PhysicsTest, AMaskedOutNearerColliderDoesNotHideAFartherOne) {
    // Nearer, but outside the mask 1u. If the nearest hit were picked first and the mask applied
    // afterwards, the result would be no hit at all.
    Box("Near", {0, 0, 3})->gameObject()->layer = Layers::UI;
    Box("Far", {0, 0, 6});
    EXPECT_EQ(FirstHit(MakeRay({0, 0, 0}, {0, 0, 1}), 1000, 1u), "Far");
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsAreNotHit) {
    GameObject* parent = engine->scene.CreateObject("Parent");
    Collider* box = Build(engine->scene, {.position = {0, 0, 5}}, "Target");
    // The parent is at the origin with no rotation or scale, so the box stays at z = 5 after it is
    // attached.
    box->transform()->SetParent(parent->transform());
    const Ray ray = MakeRay({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(FirstHit(ray), "Target");

    // Three separate switches take the collider out in turn: its own enabled flag, its object's
    // active flag and an ancestor's active flag. Each is switched back before the next, so that
    // each result has one cause.
    box->SetEnabled(false);
    EXPECT_EQ(FirstHit(ray), "");
    box->SetEnabled(true);
    EXPECT_EQ(FirstHit(ray), "Target");

    box->gameObject()->SetActive(false);
    EXPECT_EQ(FirstHit(ray), "");
    box->gameObject()->SetActive(true);
    parent->SetActive(false);
    EXPECT_EQ(FirstHit(ray), "");
    parent->SetActive(true);
    EXPECT_EQ(FirstHit(ray), "Target");

    // Destroys the component, not its object. The pointer may be used until the frame below has
    // run and not after it.
    engine->scene.Destroy(box);
    EXPECT_EQ(FirstHit(ray), "Target");  // destruction waits for the end of the frame
    Frames(1);
    EXPECT_EQ(FirstHit(ray), "");
    EXPECT_EQ(Physics::Get().colliderCount(), 0u);
}

TEST_F(PhysicsTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
    // Set as a plain field after the collider joined, so a query has to read it each time. The
    // gate is the nearer of the two, which makes a wrongly ignored or wrongly kept trigger visible
    // in the name.
    Box("Gate", {0, 0, 3})->isTrigger = true;
    Box("Wall", {0, 0, 6});
    const Ray ray = MakeRay({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(FirstHit(ray), "Gate");
    EXPECT_EQ(FirstHit(ray, kInf, Physics::DefaultRaycastLayers, TriggerQuery::Ignore), "Wall");
    EXPECT_EQ(Physics::RaycastAll(ray, kInf, Physics::AllLayers, TriggerQuery::Ignore).size(), 1u);
}

TEST_F(PhysicsTest, EqualDistancesGoToTheColliderThatJoinedFirst) {
    // Both boxes fill the same space, so the two distances are equal and only the join order can
    // decide. This keeps results the same from run to run.
    Box("First", {0, 0, 5});
    Box("Second", {0, 0, 5});
    EXPECT_EQ(FirstHit(MakeRay({0, 0, 0}, {0, 0, 1})), "First");
}

// Shapes are cached between queries; every kind of change between two casts of the same frame
// must show in the second.
TEST_F(PhysicsTest, MovesBetweenQueriesInOneFrameAreSeen) {
    GameObject* parent = engine->scene.CreateObject("Parent");
    GameObject* otherParent = engine->scene.CreateObject("OtherParent");
    // The cast is sound because a spec without a shape builds a box; the concrete type is needed
    // for SetSize below.
    auto* box = static_cast<BoxCollider*>(Build(engine->scene, {.position = {0, 0, 5}}, "Target"));
    box->transform()->SetParent(parent->transform());
    const Ray ray = MakeRay({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    // Casts anew at each call and gives -1 for a miss, a value that no hit distance can take.
    auto distance = [&] { return Physics::Raycast(ray, hit) ? hit.distance : -1.0f; };
    ASSERT_NEAR(distance(), 4.5f, 1e-5f);

    // Each step below builds on the state left by the ones before it, so their order cannot be
    // changed without new numbers. Here the front face is at 8 - 0.5 = 7.5.
    box->transform()->SetLocalPosition({0, 0, 8});
    EXPECT_NEAR(distance(), 7.5f, 1e-5f);
    // Only the parent moves: -2 + 8 - 0.5 = 5.5. The box's own transform is untouched, so the
    // change has to be noticed through the chain above it.
    parent->transform()->SetLocalPosition({0, 0, -2});
    EXPECT_NEAR(distance(), 5.5f, 1e-5f);
    parent->transform()->SetLocalScale({1, 1, 0.5f});
    EXPECT_NEAR(distance(), 2 - 0.25f, 1e-5f);  // the box's centre at z = -2 + 8 × 0.5
    // Half of 3 is 1.5 local units, or 0.75 in the world under the parent's scale of 0.5; the
    // centre is still at z = 2, so the face is at 1.25.
    box->SetSize({1, 1, 3});
    EXPECT_NEAR(distance(), 2 - 0.75f, 1e-5f);
    box->SetCenter({0, 0, 2});  // 1 local unit = 0.5 world units along z
    EXPECT_NEAR(distance(), 3 - 0.75f, 1e-5f);
    // The quarter turn about y carries the box from the z axis to the x axis, 5 units from the
    // parent, where the ray cannot reach it.
    parent->transform()->SetLocalRotation(MathUtil::EulerToQuat({0, 90, 0}));
    EXPECT_EQ(distance(), -1.0f);  // swung off to the side
    // With false the local position 8 is kept and not the world one. The new parent has neither
    // offset nor scale, so the centre is at 8 + 2 = 10 and the half depth is the full 1.5.
    box->transform()->SetParent(otherParent->transform(), false);
    EXPECT_NEAR(distance(), 10 - 1.5f, 1e-5f);  // local placement kept under an unmoved parent
    // The box was moved to the other parent first, or it would be destroyed along with this one.
    engine->scene.Destroy(parent);
    Frames(1);
    EXPECT_NEAR(distance(), 10 - 1.5f, 1e-5f);  // the old parent is gone; nothing reads it
    otherParent->transform()->SetLocalPosition({0, 0, 1});
    EXPECT_NEAR(distance(), 11 - 1.5f, 1e-5f);
}

// Each shape's own fields, set between two casts of one frame, show in the second.
TEST_F(PhysicsTest, EveryShapeFieldChangeIsSeenByTheNextCast) {
    // Each row casts one ray twice around a single setter call, so `before` and `after` differ
    // through that field alone.
    struct FieldCase {
        const char* name;
        ShapeSpec spec;
        glm::vec3 origin;
        glm::vec3 direction;
        float before;
        // Takes the base type and casts down to the concrete collider, so it must match
        // `spec.shape`; a mismatch would be undefined behaviour.
        std::function<void(Collider&)> change;
        float after;
    };
    const glm::vec3 alongZ{0, 0, 1};
    // Distances follow from the surface facing the ray. A capsule along y shows its side, 5 - 0.5
    // = 4.5; turned along z it shows its tip at half its height, 5 - 2 = 3, and height 6 moves
    // that to 2. The controller's height is looked at from above, at y = 10: 10 - 1 = 9, then 10 -
    // 2 = 8.
    const std::vector<FieldCase> cases{
        {"SphereRadius",
         {.shape = Shape::Sphere, .dims = {1, 0, 0}, .position = {0, 0, 5}},
         {},
         alongZ,
         4,
         [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(2); },
         3},
        {"CapsuleRadius",
         {.shape = Shape::Capsule, .dims = {0.5f, 4, 1}, .position = {0, 0, 5}},
         {},
         alongZ,
         4.5f,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetRadius(1); },
         4},
        {"CapsuleDirection",
         {.shape = Shape::Capsule, .dims = {0.5f, 4, 1}, .position = {0, 0, 5}},
         {},
         alongZ,
         4.5f,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetDirection(2); },
         3},
        {"CapsuleHeight",
         {.shape = Shape::Capsule, .dims = {0.5f, 4, 2}, .position = {0, 0, 5}},
         {},
         alongZ,
         3,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetHeight(6); },
         2},
        {"CharacterRadius",
         {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .position = {0, 0, 5}},
         {},
         alongZ,
         4.5f,
         [](Collider& c) { static_cast<CharacterController&>(c).SetRadius(1); },
         4},
        {"CharacterHeight",
         {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .position = {0, 0, 5}},
         {0, 10, 5},
         {0, -1, 0},
         9,
         [](Collider& c) { static_cast<CharacterController&>(c).SetHeight(4); },
         8},
    };
    for (const FieldCase& each : cases) {
        SCOPED_TRACE(each.name);
        Collider* collider = Build(engine->scene, each.spec, each.name);
        const Ray ray = MakeRay(each.origin, each.direction);
        RaycastHit hit;
        // The first cast is needed for more than its number: it makes the query work with the old
        // field value before the setter runs.
        ASSERT_TRUE(Physics::Raycast(ray, hit));
        EXPECT_NEAR(hit.distance, each.before, 1e-5f);
        each.change(*collider);
        ASSERT_TRUE(Physics::Raycast(ray, hit));
        EXPECT_NEAR(hit.distance, each.after, 1e-5f);
        // The shapes of the cases share one place, so this one has to be gone before the next is
        // built.
        engine->scene.Destroy(collider->gameObject());
        Frames(1);
    }
}

// Colliders under one parent share the record of its chain: a move of any ancestor must reach
// every one of them, not only the first one a query looks at.
TEST_F(PhysicsTest, EveryColliderUnderAMovedAncestorFollowsIt) {
    // Two levels above the boxes, so that a move of the grandparent and one of the parent are both
    // tried.
    Transform* root = engine->scene.CreateObject("Root")->transform();
    Transform* group = engine->scene.CreateObject("Group", root)->transform();
    std::vector<Collider*> boxes;
    for (int i = 0; i < 4; ++i) {
        Collider* box = Build(engine->scene, {.position = {static_cast<float>(i) * 3, 0, 5}},
                              "Box" + std::to_string(i));
        // With false the local positions x = 0, 3, 6 and 9 are kept under the group.
        box->transform()->SetParent(group, false);
        boxes.push_back(box);
    }
    auto hitAt = [](float x) { return FirstHit(MakeRay({x, 0, 0}, {0, 0, 1})); };
    // These casts come before the moves on purpose, so that any cached placement already exists
    // and would show as stale later.
    ASSERT_EQ(hitAt(0), "Box0");
    ASSERT_EQ(hitAt(9), "Box3");

    root->SetLocalPosition({0, 10, 0});  // lifts every box off the rays
    for (float x : {0.0f, 3.0f, 6.0f, 9.0f}) EXPECT_EQ(hitAt(x), "") << x;
    // The offsets add up to 10 - 10 = 0 in y and 1 in x, so the boxes now stand at x = 1, 4, 7 and
    // 10. Box0 spans 0.5 to 1.5, which is why the ray at x = 0 misses it.
    group->SetLocalPosition({1, -10, 0});  // back down, one unit to the right
    EXPECT_EQ(hitAt(0), "");
    EXPECT_EQ(hitAt(1), "Box0");
    EXPECT_EQ(hitAt(10), "Box3");
    // Exactly one hit: no box may also be found at the place it has left.
    EXPECT_EQ(Physics::RaycastAll(MakeRay({1, 0, 0}, {0, 0, 1})).size(), 1u);
}

TEST_F(PhysicsTest, CollidersThatLeaveKeepTheJoinOrderOfTheRest) {
    std::vector<Collider*> boxes;
    // All five share one place, so every distance ties and the name returned shows the join order
    // directly.
    for (int i = 0; i < 5; ++i) boxes.push_back(Box("B" + std::to_string(i), {0, 0, 5}));
    const Ray ray = MakeRay({0, 0, 0}, {0, 0, 1});
    // Takes out the first and a middle one by different switches, leaving B1, B3, B4. Filling a
    // gap with the last collider would break this order.
    boxes[0]->SetEnabled(false);
    boxes[2]->gameObject()->SetActive(false);
    EXPECT_EQ(FirstHit(ray), "B1");
    boxes[1]->SetEnabled(false);
    boxes[0]->SetEnabled(true);  // joins again, now after the others
    EXPECT_EQ(FirstHit(ray), "B3");
    EXPECT_EQ(Physics::Get().colliderCount(), 3u);
    std::vector<std::string> order;
    // Equal distances keep the join order here too, so sorting the hits by distance must not
    // shuffle ties.
    for (const RaycastHit& hit : Physics::RaycastAll(ray)) order.push_back(hit.gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"B3", "B4", "B0"}));
}

TEST_F(PhysicsTest, ContentSetsEveryColliderField) {
    // Each entry sets fields to values that differ from one another, and one collider is switched
    // off in the content, so that a field which is not read shows up below.
    AddTemplate("Props", R"({"name": "Props", "children": [
        {"name": "Crate", "layer": "Wall", "position": [0, 0, 5], "components": [
            {"type": "BoxCollider", "size": [2, 4, 2], "center": [0, 2, 0], "isTrigger": true}]},
        {"name": "Hidden", "position": [0, 0, 3], "components": [
            {"type": "SphereCollider", "radius": 1, "enabled": false}]},
        {"name": "Pillar", "components": [
            {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]},
        {"name": "Walker", "components": [{"type": "CharacterController",
            "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}]})");
    GameObject* root = Instantiate(*library.Find("Props"));
    auto* crate = root->transform()->Find("Crate")->gameObject()->GetComponent<BoxCollider>();
    auto* hidden = root->transform()->Find("Hidden")->gameObject()->GetComponent<SphereCollider>();
    auto* pillar = root->transform()->Find("Pillar")->gameObject()->GetComponent<CapsuleCollider>();
    auto* walker =
        root->transform()->Find("Walker")->gameObject()->GetComponent<CharacterController>();
    // Fatal, so that a component missing from the built objects stops the test before it is
    // dereferenced.
    ASSERT_TRUE(crate && hidden && pillar && walker);
    EXPECT_EQ(crate->size(), glm::vec3(2, 4, 2));
    EXPECT_TRUE(crate->isTrigger);
    EXPECT_FALSE(hidden->enabled());
    EXPECT_EQ(pillar->direction(), 2);
    EXPECT_FLOAT_EQ(walker->height(), 1.8f);
    EXPECT_EQ(walker->center(), glm::vec3(0, 0.9f, 0));
    EXPECT_EQ(Physics::Get().colliderCount(), 3u);  // the switched-off sphere never joined

    // The crate's top is at y = 4: a ray along z at y = 3.5 meets it, not the switched-off sphere.
    EXPECT_EQ(FirstHit(MakeRay({0, 3.5f, 0}, {0, 0, 1}), kInf, Layers::Mask({"Wall"})), "Crate");
    // The pillar lies along z with its tip at z = -1.5, 3.5 units from the ray's start. The crate
    // is on the Wall layer and so outside this mask.
    EXPECT_EQ(FirstHit(MakeRay({0, 0, -5}, {0, 0, 1}), kInf, Layers::Mask({"Default"})), "Pillar");

    // The text searched for needs the two keys side by side and in this order with no spaces, so a
    // change to the dump's layout breaks this check as well.
    const std::string dump = DumpState(engine->scene).dump();
    EXPECT_NE(dump.find(R"("enabled":false,"isTrigger":false)"), std::string::npos) << dump;
}

TEST_F(PhysicsTest, BadColliderFieldsAreContentErrors) {
    // Two mistakes in one component: the size has two numbers in place of three, and enabled is a
    // string. The first must not keep the second from being reported.
    auto errors = library.AddText("Bad", "Bad.json", R"({"name": "Bad", "components": [
        {"type": "BoxCollider", "size": [1, 2], "enabled": "yes"}]})");
    // Errors may come from adding the text or from validating it, so both lists are joined before
    // they are counted.
    auto invalid = library.Validate();
    errors.insert(errors.end(), invalid.begin(), invalid.end());
    std::string all;
    for (const ContentError& error : errors) all += error.ToString() + "\n";
    // The exact count also rules out the same mistake being reported by both stages.
    EXPECT_EQ(errors.size(), 2u) << all;
    EXPECT_NE(all.find("/components/0/size: expected an array of 3 numbers"), std::string::npos)
        << all;
    EXPECT_NE(all.find("/components/0/enabled: expected true or false"), std::string::npos) << all;
}

// ---- Overlap tests ---------------------------------------------------------------------------

struct OverlapCase {
    // Serves as the test's name, under the same rules as the one in RayCase.
    const char* name;
    ShapeSpec a;
    ShapeSpec b;
    bool overlap;
};

void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

class PhysicsOverlap : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

// Asks in both orders because the answer must not depend on which collider comes first, even where
// the two have different shapes.
TEST_P(PhysicsOverlap, MatchesTheGeometryBothWaysRound) {
    const OverlapCase& c = GetParam();
    Collider* a = Build(engine->scene, c.a, "A");
    Collider* b = Build(engine->scene, c.b, "B");
    EXPECT_EQ(Physics::Overlaps(*a, *b), c.overlap);
    EXPECT_EQ(Physics::Overlaps(*b, *a), c.overlap);
}

// Radius 1; y and z are not read for a sphere. The trigger tests use it for the arrow too.
constexpr glm::vec3 kSphere1{1, 0, 0};
constexpr glm::vec3 kUpright{0.5f, 3, 1};  // capsule: radius 0.5, height 3, along y

// The pairs sit just either side of contact, often by 0.01, to pin down the limit. For
// CapsuleLyingAcrossBoxEdge the core is 0.3 beyond the edge on two axes, 0.424 away and within the
// radius 0.5; at 1.4 it is 0.566 away and clear. For BoxRotatedCornerIntoFace the turned corner
// reaches back to 2.35 - 1.414 = 0.936, inside the face at 1. For the crossed edges each reaches
// 1.4142 towards the other, so 0.02 more or less than their sum decides.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsOverlap,
    ::testing::Values(
        OverlapCase{"SpheresTouching",
                    {.shape = Shape::Sphere, .dims = kSphere1},
                    {.shape = Shape::Sphere, .dims = kSphere1, .position = {1.99f, 0, 0}},
                    true},
        OverlapCase{"SpheresApart",
                    {.shape = Shape::Sphere, .dims = kSphere1},
                    {.shape = Shape::Sphere, .dims = kSphere1, .position = {2.01f, 0, 0}},
                    false},
        OverlapCase{"SphereNearBoxFaceTouching",
                    {.dims = {2, 2, 2}},
                    {.shape = Shape::Sphere, .dims = kSphere1, .position = {0, 1.99f, 0}},
                    true},
        // Beyond the box's corner by 0.05 along the diagonal: the bounds overlap, the shapes not.
        OverlapCase{"SphereBeyondBoxCorner",
                    {.dims = {2, 2, 2}},
                    {.shape = Shape::Sphere,
                     .dims = kSphere1,
                     .position = glm::vec3(1 + 1.05f / std::sqrt(3.0f))},
                    false},
        OverlapCase{"SphereInsideBox",
                    {.dims = {4, 4, 4}},
                    {.shape = Shape::Sphere, .dims = {0.1f, 0, 0}},
                    true},
        OverlapCase{"CapsulesCrossedApart",
                    {.shape = Shape::Capsule, .dims = kUpright},
                    {.shape = Shape::Capsule, .dims = {0.5f, 3, 0}, .position = {0, 0, 1.01f}},
                    false},
        OverlapCase{"CapsulesCrossedTouching",
                    {.shape = Shape::Capsule, .dims = kUpright},
                    {.shape = Shape::Capsule, .dims = {0.5f, 3, 0}, .position = {0, 1, 0.99f}},
                    true},
        OverlapCase{"CapsulesParallelSideBySide",
                    {.shape = Shape::Capsule, .dims = kUpright},
                    {.shape = Shape::Capsule, .dims = kUpright, .position = {0.99f, 0.5f, 0}},
                    true},
        OverlapCase{"CapsulesEndToEndApart",
                    {.shape = Shape::Capsule, .dims = kUpright},
                    {.shape = Shape::Capsule, .dims = kUpright, .position = {0, 3.01f, 0}},
                    false},
        OverlapCase{"CapsuleTipNearSphere",
                    {.shape = Shape::Capsule, .dims = kUpright},
                    {.shape = Shape::Sphere, .dims = kSphere1, .position = {0, 2.49f, 0}},
                    true},
        OverlapCase{"CapsuleLyingAcrossBoxEdge",
                    {.dims = {2, 2, 2}},
                    {.shape = Shape::Capsule, .dims = {0.5f, 6, 2}, .position = {1.3f, 1.3f, 0}},
                    true},
        OverlapCase{"CapsuleLyingBeyondBoxEdge",
                    {.dims = {2, 2, 2}},
                    {.shape = Shape::Capsule, .dims = {0.5f, 6, 2}, .position = {1.4f, 1.4f, 0}},
                    false},
        OverlapCase{"CapsulePassingThroughBox",
                    {.dims = {1, 1, 1}},
                    {.shape = Shape::Capsule, .dims = {0.1f, 10, 0}, .euler = {0, 0, 30}},
                    true},
        OverlapCase{"CharacterStandingOnFloor",
                    {.dims = {10, 1, 10}, .position = {0, -0.5f, 0}},
                    {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .center = {0, 0.99f, 0}},
                    true},
        OverlapCase{"CharacterJustAboveFloor",
                    {.dims = {10, 1, 10}, .position = {0, -0.5f, 0}},
                    {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .center = {0, 1.01f, 0}},
                    false},
        OverlapCase{"BoxesFaceToFace",
                    {.dims = {2, 2, 2}},
                    {.dims = {2, 2, 2}, .position = {1.99f, 0, 0}},
                    true},
        OverlapCase{"BoxesApart",
                    {.dims = {2, 2, 2}},
                    {.dims = {2, 2, 2}, .position = {2.01f, 0, 0}},
                    false},
        // B's face separates them though their bounds overlap.
        OverlapCase{"BoxRotatedDiagonallyApart",
                    {.dims = {2, 2, 2}},
                    {.dims = {2, 2, 2}, .position = {2.2f, 0, 2.2f}, .euler = {0, 45, 0}},
                    false},
        OverlapCase{"BoxRotatedCornerIntoFace",
                    {.dims = {2, 2, 2}},
                    {.dims = {2, 2, 2}, .position = {2.35f, 0, 0}, .euler = {0, 45, 0}},
                    true},
        // Two edges crossing: separated only along the cross product of the edges.
        OverlapCase{
            "BoxEdgesCrossedApart",
            {.dims = {2, 2, 2}, .euler = {45, 0, 0}},
            {.dims = {2, 2, 2}, .position = {0, 2 * 1.4142f + 0.02f, 0}, .euler = {0, 0, 45}},
            false},
        OverlapCase{
            "BoxEdgesCrossedTouching",
            {.dims = {2, 2, 2}, .euler = {45, 0, 0}},
            {.dims = {2, 2, 2}, .position = {0, 2 * 1.4142f - 0.02f, 0}, .euler = {0, 0, 45}},
            true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, OverlapsAgreeWithPointSamplingForRandomPairs) {
    // Fixed for the same reason as in the ray test: a failing round can be run again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::uniform_real_distribution<float> positive(0.3f, 1.5f);
    // Leaves centre and scale at their defaults, so the uniform scale that Inside needs for round
    // shapes is given.
    auto randomSpec = [&](int kind) {
        ShapeSpec spec;
        spec.shape = static_cast<Shape>(kind % 4);
        spec.dims = {positive(random), positive(random) * 3, static_cast<float>(kind % 3)};
        if (spec.shape == Shape::Box)
            spec.dims = {positive(random), positive(random), positive(random)};
        // At most 1.5 from the origin on each axis, which keeps the two shapes close enough to
        // overlap often.
        spec.position = {unit(random) * 1.5f, unit(random) * 1.5f, unit(random) * 1.5f};
        spec.euler = {unit(random) * 180, unit(random) * 180, unit(random) * 180};
        return spec;
    };
    int overlapping = 0;
    for (int round = 0; round < 400; ++round) {
        const ShapeSpec specA = randomSpec(round);
        // Adding round / 4 shifts the second shape by one after every four rounds, so 16 rounds in
        // a row go through all 16 ordered pairs. Round 5 pairs a sphere (5 % 4 = 1) with a capsule
        // (6 % 4 = 2).
        const ShapeSpec specB = randomSpec(round / 4 + round);
        Collider* a = Build(engine->scene, specA, "A");
        Collider* b = Build(engine->scene, specB, "B");
        // Some point of A inside B proves an overlap; none found proves nothing.
        bool sampled = false;
        // Sampling A's world bounds is enough, since a point shared by both shapes has to lie
        // inside A.
        const WorldShape& shape = a->worldShape();
        for (int i = 0; i < 4096 && !sampled; ++i) {
            // Reads i as three base 16 digits, one for each axis, giving a grid of 16 x 16 x 16 =
            // 4096 points. Dividing by 15 puts the first and last on the faces of the bounds: i =
            // 273 is the grid point (1, 1, 1), one fifteenth along each axis.
            const glm::vec3 p = shape.boundsMin + (shape.boundsMax - shape.boundsMin) *
                                                      glm::vec3(i % 16, (i / 16) % 16, i / 256) /
                                                      15.0f;
            sampled = Inside(specA, *a->transform(), p) && Inside(specB, *b->transform(), p);
        }
        if (sampled) {
            ++overlapping;
            EXPECT_TRUE(Physics::Overlaps(*a, *b)) << "round " << round;
        }
        // Both must go before the next round; the `shape` reference belongs to A and is not used
        // past this point.
        engine->scene.Destroy(a->gameObject());
        engine->scene.Destroy(b->gameObject());
        engine->scene.FlushDestroyed();
    }
    // Overlaps is checked only in rounds where a shared point was found. Without this floor the
    // test would also pass if the sampling never found one.
    EXPECT_GT(overlapping, 100);
}

// ---- Trigger contacts ------------------------------------------------------------------------

std::vector<std::string>* contacts = nullptr;

// Notes "object<other" for every contact it hears of; optionally acts on the first one.
class ContactProbe : public Behaviour {
public:
    // Hides the probe's object from inside the callback, so its collider leaves the world while
    // contacts are still being reported.
    bool deactivateOwnObject = false;
    // Lets the callback fail, to show that the listeners after it are still called.
    bool throwOnContact = false;

    void OnTriggerEnter(Collider* other) override {
        // Written before either action below, so a callback that hides its object or throws has
        // still left its entry. `contacts` must point to a list, which only PhysicsTrigger
        // arranges.
        contacts->push_back(gameObject()->name + "<" + other->gameObject()->name);
        if (deactivateOwnObject) gameObject()->SetActive(false);
        if (throwOnContact) throw std::runtime_error("contact failed");
    }
};

// Adds to the engine fixture a list of the contacts heard and a ready-made pair of colliders.
// Tests move the colliders, call Steps, then Take what was heard.
class PhysicsTrigger : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // GoogleTest makes a new fixture object for each test, so the pointer has to be set again
        // for each one.
        contacts = &seen;
    }
    void TearDown() override {
        // The engine's teardown runs first and the pointer is cleared last, so a callback arriving
        // in between would still find a list.
        PhysicsTest::TearDown();
        contacts = nullptr;
    }
    // One physics step per frame.
    void Steps(int count) { Frames(count, 0.02); }
    // Hands over the entries and leaves the list empty, so each check covers only what happened
    // since the previous call.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }

    // A trigger sphere of radius 1 at the origin and a walking character 5 units away.
    void MakeArrowAndPlayer() {
        // The arrow is built first and so joins first, which fixes the order of the entries in
        // kBothWays.
        arrow = Build(engine->scene, {.shape = Shape::Sphere, .dims = kSphere1}, "Arrow");
        arrow->isTrigger = true;
        arrowProbe = arrow->gameObject()->AddComponent<ContactProbe>();
        // With radius 0.5 against the arrow's 1, the two overlap while the player's x is within
        // 1.5 of the origin. The start at 5 is well clear.
        player = Build(engine->scene,
                       {.shape = Shape::Character, .dims = {0.5f, 2, 0}, .position = {5, 0, 0}},
                       "Player");
        player->gameObject()->AddComponent<ContactProbe>();
    }
    // Moves the transform directly; nothing is reported until a later physics step looks at the
    // new place.
    void PlacePlayer(float x) { player->transform()->SetLocalPosition({x, 0, 0}); }

    std::vector<std::string> seen;
    Collider* arrow = nullptr;
    Collider* player = nullptr;
    ContactProbe* arrowProbe = nullptr;
};

// The side whose collider joined first hears first, so tests that change the join order need their
// own list.
const std::vector<std::string> kBothWays{"Arrow<Player", "Player<Arrow"};

TEST_F(PhysicsTrigger, EnterIsReportedOncePerOverlapStartToBothObjects) {
    MakeArrowAndPlayer();
    Steps(2);
    EXPECT_TRUE(Take().empty());

    // 1.2 is inside the reach of 1.5, and 0.3 further down is too, so the second move goes on with
    // the same contact and must stay silent.
    PlacePlayer(1.2f);
    Steps(1);
    EXPECT_EQ(Take(), kBothWays);
    PlacePlayer(0.3f);
    Steps(5);
    EXPECT_TRUE(Take().empty());  // still overlapping

    // Moving out reports nothing here, but the steps spent apart have to end the contact, or the
    // return at x = -1 would count as the old one.
    PlacePlayer(3);
    Steps(2);
    EXPECT_TRUE(Take().empty());
    PlacePlayer(-1);
    Steps(1);
    EXPECT_EQ(Take(), kBothWays);
}

TEST_F(PhysicsTrigger, ContactsHappenAtPhysicsStepsOnly) {
    MakeArrowAndPlayer();
    PlacePlayer(0);
    // Two frames of 0.01 s add up to one step of 0.02 s, so the overlap that exists from the start
    // is first noticed in the second frame.
    Frames(1, 0.01);  // no physics step is due yet
    EXPECT_TRUE(Take().empty());
    Frames(1, 0.01);
    EXPECT_EQ(Take(), kBothWays);
}

TEST_F(PhysicsTrigger, SolidPairsAndSameObjectPairsReportNothing) {
    // The boxes overlap from x = 0 to 0.5, yet neither is a trigger, so the pair must stay silent.
    Collider* a = Box("A", {0, 0, 0});
    a->gameObject()->AddComponent<ContactProbe>();
    Collider* b = Box("B", {0.5f, 0, 0});
    b->gameObject()->AddComponent<ContactProbe>();
    auto* ownTrigger = a->gameObject()->AddComponent<SphereCollider>();
    ownTrigger->isTrigger = true;
    ownTrigger->SetRadius(0.3f);
    // Spans x from -0.8 to -0.2 while B starts at 0. If it reached B, the silence expected below
    // would no longer be right.
    ownTrigger->SetCenter({-0.5f, 0, 0});  // touches its own object's box only
    Steps(3);
    EXPECT_TRUE(Take().empty());

    // The boxes have not moved; turning one into a trigger is enough to start the contact at the
    // next step.
    b->isTrigger = true;
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A<B", "B<A"}));
}

TEST_F(PhysicsTrigger, TwoTriggersMeetOnce) {
    MakeArrowAndPlayer();
    // A pair made of two triggers could be found once from each side. Each object must still hear
    // of it one time, and the second step must add nothing.
    player->isTrigger = true;
    PlacePlayer(0.5f);
    Steps(2);
    EXPECT_EQ(Take(), kBothWays);
}

TEST_F(PhysicsTrigger, LeavingTheWorldWhileOverlappingStartsTheContactOver) {
    MakeArrowAndPlayer();
    PlacePlayer(0);
    Steps(1);
    ASSERT_EQ(Take(), kBothWays);

    // Leaving the world must drop the contact without any report.
    player->SetEnabled(false);  // a customer sitting down
    Steps(2);
    EXPECT_TRUE(Take().empty());
    player->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Take(), kBothWays);

    // No step runs between the two calls, so comparing overlaps from step to step would see no
    // change; leaving the world itself has to end the contact.
    player->SetEnabled(false);
    player->SetEnabled(true);  // between two steps: the contact still starts over
    Steps(1);
    EXPECT_EQ(Take(), kBothWays);

    arrow->gameObject()->SetActive(false);
    Steps(1);
    arrow->gameObject()->SetActive(true);  // it joins the world again, after the player now
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Player<Arrow", "Arrow<Player"}));
}

TEST_F(PhysicsTrigger, DestroyingACollidingObjectMidOverlapIsSafe) {
    MakeArrowAndPlayer();
    PlacePlayer(0);
    Steps(1);
    ASSERT_EQ(Take(), kBothWays);

    // The remembered contact refers to a collider that goes away at the end of the frame, and
    // later steps must not touch it. The `player` pointer must not be used after them either.
    engine->scene.Destroy(player->gameObject());
    Steps(3);
    EXPECT_TRUE(Take().empty());

    engine->scene.Destroy(arrow);  // the component only; its probe stays
    // Takes the arrow's place while the arrow's collider is on its way out, so one more contact is
    // due in the coming step.
    Collider* next = Build(engine->scene, {.shape = Shape::Sphere, .dims = kSphere1}, "Next");
    next->gameObject()->AddComponent<ContactProbe>();
    Steps(1);  // the arrow's collider still takes part until the end of this frame
    EXPECT_EQ(Take(), (std::vector<std::string>{"Arrow<Next", "Next<Arrow"}));
    Steps(2);
    EXPECT_TRUE(Take().empty());
    // Only Next's collider is left in the world.
    EXPECT_EQ(Physics::Get().colliderCount(), 1u);
}

TEST_F(PhysicsTrigger, ACallbackThatHidesItsObjectStillLetsTheOtherSideHear) {
    MakeArrowAndPlayer();
    // The arrow hears first, so its collider has already left the world when the player's turn
    // comes. The player must be told all the same.
    arrowProbe->deactivateOwnObject = true;  // as a guidance arrow does when the player arrives
    PlacePlayer(0);
    Steps(1);
    EXPECT_EQ(Take(), kBothWays);
    EXPECT_FALSE(arrow->gameObject()->activeSelf());
    Steps(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTrigger, DisabledBehavioursHearContactsAndExceptionsAreLogged) {
    MakeArrowAndPlayer();
    // The enabled flag does not hold back contact callbacks, so this probe still adds an entry.
    arrowProbe->SetEnabled(false);
    auto* second = arrow->gameObject()->AddComponent<ContactProbe>();
    // This probe writes its entry and then throws. Together with the switched-off probe that makes
    // two lines for the arrow, and the player's line after them shows that the exception did not
    // end the reporting.
    second->throwOnContact = true;
    PlacePlayer(0);
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Arrow<Player", "Arrow<Player", "Player<Arrow"}));
    EXPECT_TRUE(log->Contains("Exception in Arrow (ContactProbe.OnTriggerEnter): contact failed"));
}

TEST_F(PhysicsTrigger, ContactsArriveInTheOrderTheCollidersJoined) {
    // Carries no probe, so only what the spheres hear is listed. It joins before them, and each
    // entry's place comes from the sphere's join order.
    Collider* zone = Build(engine->scene, {.dims = {10, 1, 10}}, "Zone");
    zone->isTrigger = true;
    for (const char* name : {"C1", "C2", "C3"}) {
        // The spheres all sit at the origin and overlap one another as well, but they are solid,
        // so only their contacts with the zone count.
        Build(engine->scene, {.shape = Shape::Sphere, .dims = {0.5f, 0, 0}}, name)
            ->gameObject()
            ->AddComponent<ContactProbe>();
    }
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"C1<Zone", "C2<Zone", "C3<Zone"}));
}

}  // namespace
