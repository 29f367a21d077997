/*
 * Keeps parallel lists with one slot per registered collider and answers ray casts and trigger
 * steps from the world shapes cached there. A cast or step closes the gaps left by departed
 * colliders, starts a new query number, and rebuilds shapes whose versions no longer match before
 * it reads them. Colliders under one parent share a counted node that tracks the transforms above
 * them. The slot and world pointer stored in each collider must agree with these lists, so
 * registering, leaving and closing gaps update both sides.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldShape.h"
#include "platform/render/Camera.h"

namespace {

// The world last handed out and its engine, kept to skip the service lookup. The destructor clears
// both, or Get could return a dead world.
Physics* cachedWorld = nullptr;
const Engine* cachedEngine = nullptr;

using Kind = WorldShape::Kind;

// The range test comes first because a shift by a negative count or by 32 and more is undefined.
// The cast turns -1 into a huge number, so one comparison refuses both ends.
bool LayerInMask(int layer, unsigned mask) {
    return static_cast<unsigned>(layer) < 32u && ((mask >> layer) & 1u) != 0;
}

// Keeps the result usable as an index into three axes: 0 and 2 pass through, while 3 or -1 becomes
// 1, the y axis.
int CapsuleAxis(int direction) { return direction >= 0 && direction <= 2 ? direction : 1; }

// OnTriggerEnter on every behaviour of `self`'s object, while that object stays active.
void NotifyObject(Collider& self, Collider& other) {
    GameObject* object = self.gameObject();
    // Collected before any callback runs, since a callback may change the component list.
    // Receivers that are gone by their turn come back null and are skipped.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& component : object->Components())
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
            receivers.emplace_back(behaviour);
    for (const Ref<Behaviour>& receiver : receivers) {
        Behaviour* behaviour = receiver.get();
        if (!behaviour || !object->activeInHierarchy()) continue;
        Guarded(*behaviour, "OnTriggerEnter",
                [behaviour, &other] { behaviour->OnTriggerEnter(&other); });
    }
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// Colliders can outlive the world; with their pointer cleared, their own destructors do not call
// into it. Null entries are gaps.
Physics::~Physics() {
    for (Collider* collider : colliders)
        if (collider) collider->world = nullptr;
    if (cachedWorld == this) {
        cachedWorld = nullptr;
        cachedEngine = nullptr;
    }
}

Physics& Physics::Get() {
    Engine& engine = Engine::Current();
    // The engine is compared too, so after a switch of the current engine its own world is looked
    // up.
    if (cachedWorld && cachedEngine == &engine) return *cachedWorld;
    Physics* world = engine.Service<Physics>();
    if (!world) world = static_cast<Physics*>(engine.AddService(std::make_unique<Physics>()));
    cachedWorld = world;
    cachedEngine = &engine;
    return *world;
}

// A collider is in one world at most: registering again changes nothing, and one from another
// world leaves that first. Every list grows by one entry, so a single slot indexes them all. The
// fresh record has no shape yet, which forces a rebuild before the placeholders are read.
void Physics::Register(Collider& collider) {
    if (collider.world == this) return;
    if (collider.world) collider.world->Unregister(collider);
    collider.world = this;
    collider.slot = colliders.size();
    colliders.push_back(&collider);
    transforms.push_back(collider.transform());
    records.emplace_back();
    broadX.push_back(0);
    broadY.push_back(0);
    broadZ.push_back(0);
    broadR2.push_back(0);
    shapes.emplace_back();
}

void Physics::Unregister(Collider& collider) {
    if (collider.world != this) return;
    // The slot stays as a gap until the next query closes the gaps in one pass: a level's worth
    // of colliders leaving one by one must not shift the lists once for each.
    colliders[collider.slot] = nullptr;
    ++gaps;
    collider.world = nullptr;
    Record& record = records[collider.slot];
    // The node is released before the record is reset, because the reset loses its index.
    if (record.parentNode >= 0) ReleaseNode(record.parentNode);
    record = Record{};
    const uint64_t id = collider.id();
    // Removing in place keeps the remaining contacts sorted, as the step's binary search needs.
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [id](const Contact& c) { return c.low == id || c.high == id; }),
                   touching.end());
}

void Physics::CloseGaps() {
    if (gaps == 0) return;
    // Order kept: it decides ties between equal ray distances and the order of contacts.
    size_t kept = 0;
    // Entries only move down, so none is overwritten before it is read. With slots A, gap, C,
    // collider C moves from 2 to 1 and the lists shrink to two.
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i]) continue;
        colliders[kept] = colliders[i];
        colliders[kept]->slot = kept;
        transforms[kept] = transforms[i];
        // The node index travels with the record, so user counts stay right; a gap's record gave
        // up its node on leaving.
        records[kept] = records[i];
        shapes[kept] = shapes[i];
        broadX[kept] = broadX[i];
        broadY[kept] = broadY[i];
        broadZ[kept] = broadZ[i];
        broadR2[kept] = broadR2[i];
        ++kept;
    }
    colliders.resize(kept);
    transforms.resize(kept);
    records.resize(kept);
    shapes.resize(kept);
    broadX.resize(kept);
    broadY.resize(kept);
    broadZ.resize(kept);
    broadR2.resize(kept);
    gaps = 0;
}

[[gnu::always_inline]] inline bool Physics::IsCurrent(const Collider& collider, const Transform& t,
                                                      const Record& record) {
    // One test of every word: cheaper than a branch per field on the hot path of every cast.
    // The parent's chain is read only after the object's own version matched, so its parent is
    // still the one recorded (a re-parented or destroyed ancestor is never read).
    const uint64_t diff = static_cast<uint64_t>(!record.hasShape) |
                          (t.placementVersion() ^ record.ownVersion) |
                          (collider.shapeVersion() ^ record.shapeVersion);
    if (diff != 0) return false;
    if (record.parentNode < 0) return true;
    Node& node = nodes[static_cast<size_t>(record.parentNode)];
    if (node.checkedAt != query) CheckNode(node);
    // Compares versions instead of asking whether this check found a change: a sibling or an
    // earlier query may have found it, and this shape would still be stale.
    return node.version == record.parentVersion;
}

// Needs a live slot, since a gap's null collider would be dereferenced.
void Physics::Refresh(size_t slot) {
    if (!IsCurrent(*colliders[slot], *transforms[slot], records[slot])) Rebuild(slot);
}

template <class OnHit>
void Physics::Cast(const Ray& ray, float maxDistance, unsigned layerMask, TriggerQuery triggers,
                   OnHit&& onHit) {
    const float length = glm::length(ray.direction);
    // Written as negations so that NaN is refused along with a zero direction or a negative
    // distance.
    if (!(length > 0) || !(maxDistance >= 0)) return;
    // With a unit direction the hit parameter is a world distance: (0, 0, 2) becomes (0, 0, 1).
    const UnitRay unit{ray.origin, ray.direction / length};
    // Must come before the loops, which dereference every entry, and before the raw pointers are
    // taken, as it resizes the lists.
    CloseGaps();
    BeginQuery();
    float limit = maxDistance;
    const size_t count = colliders.size();
    // Three passes: every cached shape brought up to date, the bounding spheres tested four at a
    // time, then the exact tests of the few that may be hit, the nearest limit shrinking.
    Collider* const* const live = colliders.data();
    const Transform* const* const places = transforms.data();
    const Record* const built = records.data();
    for (size_t i = 0; i < count; ++i)
        if (!IsCurrent(*live[i], *places[i], built[i])) Rebuild(i);
    BroadPhase(broadX.data(), broadY.data(), broadZ.data(), broadR2.data(), count, unit, limit,
               candidates);
    // Candidates come in slot order, which lets the earlier collider win a tie. The cheap layer
    // and trigger filters run before the exact test.
    for (const uint32_t i : candidates) {
        Collider* collider = live[i];
        if (!LayerInMask(collider->gameObject()->layer, layerMask)) continue;
        if (triggers == TriggerQuery::Ignore && collider->isTrigger) continue;
        float t;
        glm::vec3 normal;
        if (!RayShape(unit, shapes[i], limit, t, normal)) continue;
        onHit(*collider, unit, t, normal, limit);
    }
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask,
                      TriggerQuery triggers) {
    bool any = false;
    Get().Cast(ray, maxDistance, layerMask, triggers,
               [&](Collider& collider, const UnitRay& unit, float t, const glm::vec3& normal,
                   float& limit) {
                   // The limit still admits an equal distance, so ties are refused here. For hits
                   // at 5, 3 and 3 in slot order, the first 3 replaces the 5 and the second is
                   // dropped.
                   if (any && t >= hit.distance) return;
                   any = true;
                   hit.collider = &collider;
                   hit.distance = t;
                   hit.point = unit.origin + unit.direction * t;
                   hit.normal = normal;
                   limit = t;
               });
    // When nothing is met, `hit` keeps what the caller had in it.
    return any;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask,
                                            TriggerQuery triggers) {
    std::vector<RaycastHit> hits;
    // The limit is left alone, so farther colliders are still tested after a near hit.
    Get().Cast(
        ray, maxDistance, layerMask, triggers,
        [&](Collider& collider, const UnitRay& unit, float t, const glm::vec3& normal, float&) {
            hits.push_back({&collider, unit.origin + unit.direction * t, normal, t});
        });
    // A stable sort leaves equal distances in the order the colliders joined.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

// For registered colliders only. Slots stay valid while gaps are open, so none are closed here.
// The reference points into the list and may dangle once that grows, so keep a copy.
const WorldShape& Physics::CurrentShape(const Collider& collider) {
    BeginQuery();
    Refresh(collider.slot);
    return shapes[collider.slot];
}

[[gnu::noinline]] void Physics::Rebuild(size_t slot) {
    const Collider& collider = *colliders[slot];
    const Transform* t = transforms[slot];
    const Transform* parent = t->parent();
    Record& record = records[slot];
    // The parent changed since the last build. The old one may be gone, so its address is compared
    // but not read.
    if (record.parentNode >= 0 &&
        nodes[static_cast<size_t>(record.parentNode)].transform != parent) {
        ReleaseNode(record.parentNode);
        record.parentNode = -1;
    }
    if (parent && record.parentNode < 0) record.parentNode = AcquireNode(parent);
    if (record.parentNode >= 0) {
        Node& node = nodes[static_cast<size_t>(record.parentNode)];
        // Checked before its version is noted; otherwise a change already built into this shape
        // would be discovered by the next query and rebuild it for nothing.
        if (node.checkedAt != query) CheckNode(node);
        record.parentVersion = node.version;
    }
    record.ownVersion = t->placementVersion();
    record.shapeVersion = collider.shapeVersion();
    WorldShape& shape = shapes[slot];
    ComputeShape(collider, t, shape);
    // The broad phase sees only these four lists, so they must follow every rebuild or a ray could
    // miss the moved shape.
    broadX[slot] = shape.center.x;
    broadY[slot] = shape.center.y;
    broadZ[slot] = shape.center.z;
    broadR2[slot] = BroadRadius2(shape);
    record.hasShape = true;
}

// A parent at version 4 under a root at version 9 gives {4, 9}.
void Physics::RecordChain(Node& node) {
    node.chain.clear();
    for (const Transform* at = node.transform; at; at = at->parent())
        node.chain.push_back(at->placementVersion());
}

void Physics::CheckNode(Node& node) {
    node.checkedAt = query;
    // A transform whose version matched still has the parent it had, so the walk only ever
    // climbs to transforms that are alive.
    const Transform* at = node.transform;
    for (const uint64_t version : node.chain) {
        // The first mismatch settles it. If {4, 9} meets a root now at 10, the node's version
        // grows by one and the chain becomes {4, 10}.
        if (at->placementVersion() != version) {
            ++node.version;
            RecordChain(node);
            return;
        }
        at = at->parent();
    }
}

int32_t Physics::AcquireNode(const Transform* transform) {
    if (auto known = nodeOf.find(transform); known != nodeOf.end()) {
        ++nodes[static_cast<size_t>(known->second)].users;
        return known->second;
    }
    int32_t index;
    if (!freeNodes.empty()) {
        index = freeNodes.back();
        freeNodes.pop_back();
    } else {
        index = static_cast<int32_t>(nodes.size());
        nodes.emplace_back();
    }
    // Taken after the list may have grown, since growth can move the nodes.
    Node& node = nodes[static_cast<size_t>(index)];
    node.transform = transform;
    node.users = 1;
    // Query numbers start at 1, so 0 means not yet checked.
    node.checkedAt = 0;
    // Continues across reuse of the index instead of restarting, so a number from an earlier
    // transform does not return.
    ++node.version;
    RecordChain(node);
    nodeOf.emplace(transform, index);
    return index;
}

void Physics::ReleaseNode(int32_t index) {
    Node& node = nodes[static_cast<size_t>(index)];
    // Three colliders under one parent hold three uses; the third release frees the node.
    if (--node.users > 0) return;
    // Erased while the pointer is still set, because it is the map's key; the transform itself is
    // not read.
    nodeOf.erase(node.transform);
    node.transform = nullptr;
    node.chain.clear();
    freeNodes.push_back(index);
}

Physics::Params Physics::ParamsOf(const Collider& collider) {
    // The form chosen at construction decides the cast, so each derived class must pass its own.
    switch (collider.form) {
        case Collider::Form::Box:
            return {collider.center(), static_cast<const BoxCollider&>(collider).size(), 0};
        case Collider::Form::Sphere:
            return {collider.center(),
                    {static_cast<const SphereCollider&>(collider).radius(), 0, 0},
                    0};
        case Collider::Form::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            return {
                collider.center(), {capsule.radius(), capsule.height(), 0}, capsule.direction()};
        }
        case Collider::Form::CharacterController: {
            const auto& controller = static_cast<const CharacterController&>(collider);
            return {collider.center(), {controller.radius(), controller.height(), 0}, 1};
        }
    }
    return {collider.center(), glm::vec3(0.0f), 0};
}

void Physics::ComputeShape(const Collider& collider, const Transform* t, WorldShape& shape) {
    const Params params = ParamsOf(collider);
    // Absolute values keep a mirrored object's sizes from turning negative.
    const glm::vec3 scale = glm::abs(t->lossyScale());
    const glm::mat3 turn = glm::mat3_cast(glm::normalize(t->rotation()));
    // Clears what an earlier build left: the sphere branch does not set the half length, yet the
    // reach below adds it.
    shape = WorldShape{};
    shape.center = t->TransformPoint(params.center);
    if (collider.form == Collider::Form::Box) {
        shape.kind = Kind::Box;
        shape.halfExtents = 0.5f * glm::abs(params.dims) * scale;
        glm::vec3 extent(0.0f);
        for (int i = 0; i < 3; ++i) {
            shape.axes[i] = turn[i];
            // Sums how far each turned axis reaches along the world axes. Half extents (2, 1, 1)
            // turned 45 degrees about z span about 2.12 in x and y, and 1 in z.
            extent += glm::abs(turn[i]) * shape.halfExtents[i];
        }
        shape.reach = glm::length(shape.halfExtents);
        shape.boundsMin = shape.center - extent;
        shape.boundsMax = shape.center + extent;
        return;
    }
    if (collider.form == Collider::Form::Sphere) {
        shape.kind = Kind::Sphere;
        // The sphere stays round under uneven scale: radius 0.5 with scale (1, 3, 2) gives 1.5.
        shape.radius = std::abs(params.dims.x) * std::max({scale.x, scale.y, scale.z});
    } else {
        const int axis = CapsuleAxis(params.axis);
        // The two axes across the capsule: for axis 1 these are 2 and 0.
        const float cross = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        shape.radius = std::abs(params.dims.x) * cross;
        // The height includes both round ends. At scale 1, height 2 and radius 0.5 leave a half
        // length of 0.5; height 1 leaves 0, and the shape becomes a sphere.
        shape.halfLength =
            std::max(0.0f, 0.5f * std::abs(params.dims.y) * scale[axis] - shape.radius);
        shape.axes[0] = turn[axis];
        shape.kind = shape.halfLength > 0 ? Kind::Capsule : Kind::Sphere;
    }
    shape.reach = shape.halfLength + shape.radius;
    const glm::vec3 a = shape.SegmentStart();
    const glm::vec3 b = shape.SegmentEnd();
    shape.boundsMin = glm::min(a, b) - glm::vec3(shape.radius);
    shape.boundsMax = glm::max(a, b) + glm::vec3(shape.radius);
}

bool Physics::Overlaps(const Collider& a, const Collider& b) {
    // Both shapes are copies, so refreshing the second cannot disturb the first.
    return ShapesOverlap(a.worldShape(), b.worldShape());
}

void Physics::AfterPhysicsStep() {
    CloseGaps();
    const size_t count = colliders.size();
    step.resize(count);
    BeginQuery();
    for (size_t i = 0; i < count; ++i) {
        Refresh(i);
        const Collider& collider = *colliders[i];
        step[i] = {shapes[i].boundsMin, shapes[i].boundsMax, collider.gameObject(),
                   collider.isTrigger};
    }
    found.clear();
    enteredSlots.clear();
    for (size_t i = 0; i < count; ++i) {
        const StepEntry& ea = step[i];
        if (!ea.trigger) continue;
        // Starts at 0, not after i, because a solid collider in a lower slot is met only from the
        // trigger's side. Triggers in slots 1 and 3 pair up at i = 1 and are skipped at i = 3.
        for (size_t j = 0; j < count; ++j) {
            const StepEntry& eb = step[j];
            // Bounds apart on any axis; one branch for all six tests, most pairs end here.
            if ((ea.max.x < eb.min.x) | (ea.max.y < eb.min.y) | (ea.max.z < eb.min.z) |
                (eb.max.x < ea.min.x) | (eb.max.y < ea.min.y) | (eb.max.z < ea.min.z))
                continue;
            if (j == i || (eb.trigger && j < i)) continue;  // a trigger pair is met once
            if (ea.object == eb.object) continue;
            if (!ShapesOverlap(shapes[i], shapes[j])) continue;
            const uint64_t idA = colliders[i]->id();
            const uint64_t idB = colliders[j]->id();
            // Ordered by id so that a pair looks the same at every step, whichever slot is visited
            // first: ids 7 and 4 give {4, 7}.
            const Contact contact = idA < idB ? Contact{idA, idB} : Contact{idB, idA};
            found.push_back(contact);
            // `touching` still holds the previous step's contacts here.
            if (!std::binary_search(touching.begin(), touching.end(), contact))
                enteredSlots.emplace_back(std::min(i, j), std::max(i, j));
        }
    }
    std::sort(found.begin(), found.end());
    // Swapped before the callbacks, so a collider switched off in one is removed from this step's
    // contacts.
    touching.swap(found);
    if (enteredSlots.empty()) return;

    // Pairs are found by trigger, so (1, 3) may precede (0, 2); sorting restores joining order.
    std::sort(enteredSlots.begin(), enteredSlots.end());
    // Slots become Refs before any callback, because a callback's ray cast can close gaps and
    // shift slots, and its changes can destroy colliders.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> events = std::move(entered);
    events.clear();
    for (const auto& [first, second] : enteredSlots)
        events.emplace_back(colliders[first], colliders[second]);
    // Callbacks may switch colliders off or on; a contact whose collider left the world before
    // its turn is dropped, while one already begun reaches both objects.
    for (const auto& [first, second] : events) {
        Collider* a = first.get();
        Collider* b = second.get();
        if (!a || !b || a->world != this || b->world != this) continue;
        NotifyObject(*a, *b);
        // Tested again, as the first object's callbacks may have destroyed either collider.
        if (first && second) NotifyObject(*b, *a);
    }
    events.clear();
    // Hands the storage back for the next step to reuse.
    entered = std::move(events);
}
