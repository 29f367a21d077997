#pragma once
// The physics world of one engine: the colliders that are enabled on active objects, ray casts
// against them, and trigger contacts reported at each physics step. Nothing moves by itself (no
// bodies, no dynamics). Shapes are tested exactly, with three documented limits: an object under
// a parent that is scaled unevenly and turned is taken as turned and scaled, not skewed; two
// boxes a few millionths apart may count as touching; a capsule's distance to a box is found by
// a convex search, to float precision.
//
// Shapes are cached and checked against their objects at each query, so a move between two
// casts of one frame is seen by the second: each collider's shape version and its transform's
// placement version are compared with those its shape was built at, and the versions of the
// chain above each parent once per query.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

class GameObject;
class Transform;
struct Ray;

// What a ray met. A ray that starts inside a shape meets it at distance 0, at its origin, with
// the normal facing back along the ray.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, the surface's outward normal where the ray enters
    float distance = 0;      // along the ray from its origin, in world units

    GameObject* gameObject() const;
    Transform* transform() const;
};

// Whether a query sees trigger colliders.
enum class TriggerQuery { Hit, Ignore };

class Physics final : public FrameService {
public:
    static constexpr int IgnoreRaycastLayer = 2;  // the layer named "Ignore Raycast"
    static constexpr unsigned AllLayers = ~0u;
    static constexpr unsigned DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    Physics() = default;
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The world of the current engine, added to it on first use.
    static Physics& Get();

    // The nearest collider that the ray meets within `maxDistance`, among the enabled colliders
    // on active objects whose layer is in `layerMask`. Triggers are hit by default, as in the
    // familiar engines: taps must reach unlock points and gates whatever their trigger flag.
    // The ray's direction need not be unit length; a zero direction hits nothing. Of equal
    // distances the collider that joined the world first wins.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        unsigned layerMask = DefaultRaycastLayers,
                        TriggerQuery triggers = TriggerQuery::Hit);
    // Every collider met, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              unsigned layerMask = DefaultRaycastLayers,
                                              TriggerQuery triggers = TriggerQuery::Hit);
    // Whether the two shapes touch or overlap as their objects stand now (enabled or not).
    static bool Overlaps(const Collider& a, const Collider& b);

    // Step 2 of the frame: every pair of colliders on different objects, at least one of them a
    // trigger, that touches now and did not at the previous step gets OnTriggerEnter on every
    // behaviour of both objects (disabled behaviours included, as the familiar engines do), in
    // the order the colliders joined the world. A pair whose collider left the world (disabled,
    // deactivated, destroyed) starts over when it comes back.
    void AfterPhysicsStep() override;

    size_t colliderCount() const { return colliders.size() - gaps; }

private:
    friend class Collider;

    struct Contact {
        uint64_t low, high;  // collider ids, low < high
        bool operator==(const Contact& other) const = default;
        bool operator<(const Contact& other) const {
            return low != other.low ? low < other.low : high < other.high;
        }
    };
    // What one physics step needs of each collider, side by side.
    struct StepEntry {
        glm::vec3 min, max;  // world bounds
        const GameObject* object;
        bool trigger;
    };
    // A collider's fields that its shape is built from, alike for every form.
    struct Params {
        glm::vec3 center;
        glm::vec3 dims;  // box: size; sphere: radius, 0, 0; capsule: radius, height, 0
        int axis;        // capsule: its direction field as set; a character: 1
    };
    // What a collider's cached shape was built from. The shape is current while the object's
    // placement version, the collider's shape version and the version of its parent's chain are
    // unchanged.
    struct Record {
        uint64_t ownVersion = 0;
        uint64_t shapeVersion = 0;
        int32_t parentNode = -1;  // the record of the parent's chain; -1 at the root
        bool hasShape = false;
        uint64_t parentVersion = 0;
    };
    // The chain from one parent transform up to its root, shared by every collider whose object
    // sits directly under that parent and checked at most once per query. Its version grows each
    // time the chain is found changed.
    struct Node {
        const Transform* transform = nullptr;
        std::vector<uint64_t> chain;  // placement versions, the parent's first, up to the root
        uint64_t version = 0;
        uint64_t checkedAt = 0;  // the query that last checked it
        uint32_t users = 0;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void CloseGaps();  // drops the slots of colliders that left
    template <class OnHit>
    void Cast(const Ray& ray, float maxDistance, unsigned layerMask, TriggerQuery triggers,
              OnHit&& onHit);

    // A new query: every chain is checked again the first time it is needed.
    void BeginQuery() { ++query; }
    // Whether a registered collider's cached shape still holds, within the current query.
    bool IsCurrent(const Collider& collider, const Transform& transform, const Record& record);
    // Brings the cached shape of the collider in `slot` up to date within the current query.
    void Refresh(size_t slot);
    // The shape of a registered collider in a query of its own.
    const WorldShape& CurrentShape(const Collider& collider);
    void Rebuild(size_t slot);
    void CheckNode(Node& node);  // compares its chain with the transforms and records the query
    static void RecordChain(Node& node);
    int32_t AcquireNode(const Transform* transform);
    void ReleaseNode(int32_t index);
    static Params ParamsOf(const Collider& collider);
    static void ComputeShape(const Collider& collider, const Transform* transform,
                             WorldShape& shape);

    // Side by side, indexed by the collider's slot, in the order the colliders joined: the
    // colliders, their transforms, what their shapes were built from, the world shapes and
    // their bounding spheres (centre and widened squared radius, one list per component for the
    // four-lane broad test).
    std::vector<Collider*> colliders;
    std::vector<const Transform*> transforms;
    std::vector<Record> records;
    std::vector<WorldShape> shapes;
    std::vector<float> broadX, broadY, broadZ, broadR2;
    size_t gaps = 0;                // slots of colliders that left, not yet closed
    std::vector<Contact> touching;  // sorted: the trigger pairs touching at the last step
    std::vector<Node> nodes;
    std::vector<int32_t> freeNodes;
    std::unordered_map<const Transform*, int32_t> nodeOf;
    uint64_t query = 1;
    // Scratch of one step, kept to avoid allocations.
    std::vector<StepEntry> step;
    std::vector<uint32_t> candidates;  // slots whose bounding sphere a ray may meet
    std::vector<Contact> found;
    std::vector<std::pair<size_t, size_t>> enteredSlots;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered;
};
