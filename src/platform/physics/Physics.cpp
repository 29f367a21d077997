#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "platform/render/Camera.h"

namespace {

Physics* cachedWorld = nullptr;
const Engine* cachedEngine = nullptr;

using Kind = WorldShape::Kind;

struct UnitRay {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};

// Below this a direction component counts as parallel to a slab.
constexpr float kParallel = 1e-12f;

bool LayerInMask(int layer, unsigned mask) {
    return static_cast<unsigned>(layer) < 32u && ((mask >> layer) & 1u) != 0;
}

int CapsuleAxis(int direction) { return direction >= 0 && direction <= 2 ? direction : 1; }

// The radius of the bounding sphere as the broad test uses it, squared and slightly widened so
// that rounding never drops a grazing hit that the exact test would find.
float BroadRadius2(const WorldShape& shape) {
    const float r = shape.reach * (1 + 1e-5f) + 1e-6f;
    return r * r;
}

// Four lanes in the vector extensions that GCC and Clang share.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

// Lists, in order, the bounding spheres that the ray may meet no farther than `limit`: the origin
// is inside, or the ray heads towards the sphere, meets it and enters it within the limit (which
// is so exactly when sqrt(discriminant) >= -b - limit).
void BroadPhase(const float* x, const float* y, const float* z, const float* r2, size_t count,
                const UnitRay& ray, float limit, std::vector<uint32_t>& candidates) {
    candidates.clear();
    const Float4 zero{};
    const Float4 ox = zero + ray.origin.x, oy = zero + ray.origin.y, oz = zero + ray.origin.z;
    const Float4 dx = zero + ray.direction.x, dy = zero + ray.direction.y,
                 dz = zero + ray.direction.z;
    const Float4 far = zero + limit;
    auto test = [&](const Float4& cx, const Float4& cy, const Float4& cz, const Float4& rr) {
        const Float4 mx = ox - cx, my = oy - cy, mz = oz - cz;
        const Float4 c = mx * mx + my * my + mz * mz - rr;
        const Float4 b = mx * dx + my * dy + mz * dz;
        const Float4 discriminant = b * b - c;
        const Float4 beyond = -b - far;
        return (c <= zero) | ((b <= zero) & (discriminant >= zero) &
                              ~((beyond > zero) & (discriminant < beyond * beyond)));
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Float4 cx, cy, cz, rr;
        std::memcpy(&cx, x + i, sizeof cx);
        std::memcpy(&cy, y + i, sizeof cy);
        std::memcpy(&cz, z + i, sizeof cz);
        std::memcpy(&rr, r2 + i, sizeof rr);
        const Int4 hit = test(cx, cy, cz, rr);
        if ((hit[0] | hit[1] | hit[2] | hit[3]) == 0) continue;
        for (int k = 0; k < 4; ++k)
            if (hit[k]) candidates.push_back(static_cast<uint32_t>(i) + static_cast<uint32_t>(k));
    }
    if (i == count) return;
    // The last short group is padded with spheres of radius -inf, which nothing meets.
    Float4 cx = zero, cy = zero, cz = zero;
    Float4 rr = zero - std::numeric_limits<float>::infinity();
    for (size_t k = 0; i + k < count; ++k) {
        cx[k] = x[i + k];
        cy[k] = y[i + k];
        cz[k] = z[i + k];
        rr[k] = r2[i + k];
    }
    const Int4 hit = test(cx, cy, cz, rr);
    for (size_t k = 0; i + k < count; ++k)
        if (hit[k]) candidates.push_back(static_cast<uint32_t>(i + k));
}

// Ray tests: each reports the entry distance t (0 when the origin is inside or on the surface)
// and the outward normal there, and fails when the shape is missed or entered beyond `limit`.

bool RaySphere(const UnitRay& ray, const glm::vec3& center, float radius, float limit, float& t,
               glm::vec3& normal) {
    const glm::vec3 m = ray.origin - center;
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0) {
        t = 0;
        normal = -ray.direction;
        return true;
    }
    const float b = glm::dot(m, ray.direction);
    if (b > 0) return false;  // outside and heading away
    const float discriminant = b * b - c;
    if (discriminant < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (t > limit) return false;
    normal = radius > 0 ? (m + ray.direction * t) / radius : -ray.direction;
    return true;
}

bool RayBox(const UnitRay& ray, const WorldShape& box, float limit, float& t, glm::vec3& normal) {
    const glm::vec3 d = ray.origin - box.center;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSide = 0;
    for (int i = 0; i < 3; ++i) {
        const float e = glm::dot(box.axes[i], d);
        const float f = glm::dot(box.axes[i], ray.direction);
        const float h = box.halfExtents[i];
        if (std::abs(f) < kParallel) {
            if (std::abs(e) > h) return false;
            continue;
        }
        float near = (-h - e) / f;
        float far = (h - e) / f;
        float side = -1;  // moving along +axis, the ray enters through the -axis face
        if (near > far) {
            std::swap(near, far);
            side = 1;
        }
        if (near > enter) {
            enter = near;
            enterAxis = i;
            enterSide = side;
        }
        exit = std::min(exit, far);
        if (enter > exit || exit < 0 || enter > limit) return false;
    }
    if (enter < 0) {
        t = 0;
        normal = -ray.direction;
    } else {
        t = enter;
        normal = box.axes[enterAxis] * enterSide;
    }
    return true;
}

bool RayCapsule(const UnitRay& ray, const WorldShape& capsule, float limit, float& t,
                glm::vec3& normal) {
    const glm::vec3 a = capsule.SegmentStart();
    const glm::vec3& u = capsule.axes[0];
    const float length = 2 * capsule.halfLength;
    const float r = capsule.radius;
    const glm::vec3 oa = ray.origin - a;
    const float ou = glm::dot(oa, u);
    const glm::vec3 nearest = a + u * std::clamp(ou, 0.0f, length);
    const glm::vec3 fromCore = ray.origin - nearest;
    if (glm::dot(fromCore, fromCore) <= r * r) {
        t = 0;
        normal = -ray.direction;
        return true;
    }
    // The origin is outside, so the first entry into the union of the side wall and the two end
    // spheres is the first entry into the capsule.
    float best = std::numeric_limits<float>::infinity();
    const float du = glm::dot(ray.direction, u);
    const glm::vec3 dPerp = ray.direction - u * du;
    const glm::vec3 oPerp = oa - u * ou;
    const float qa = glm::dot(dPerp, dPerp);
    if (qa > kParallel) {
        const float qb = glm::dot(dPerp, oPerp);
        const float qc = glm::dot(oPerp, oPerp) - r * r;
        const float discriminant = qb * qb - qa * qc;
        if (discriminant >= 0) {
            const float side = (-qb - std::sqrt(discriminant)) / qa;
            const float along = ou + side * du;
            if (side >= 0 && along >= 0 && along <= length) {
                best = side;
                normal = (oPerp + dPerp * side) / r;
            }
        }
    }
    float capT;
    glm::vec3 capNormal;
    for (const glm::vec3& end : {a, capsule.SegmentEnd()}) {
        if (RaySphere(ray, end, r, std::min(best, limit), capT, capNormal) && capT < best) {
            best = capT;
            normal = capNormal;
        }
    }
    if (std::isinf(best) || best > limit) return false;
    t = best;
    return true;
}

bool RayShape(const UnitRay& ray, const WorldShape& shape, float limit, float& t,
              glm::vec3& normal) {
    switch (shape.kind) {
        case Kind::Box:
            return RayBox(ray, shape, limit, t, normal);
        case Kind::Sphere:
            return RaySphere(ray, shape.center, shape.radius, limit, t, normal);
        case Kind::Capsule:
            return RayCapsule(ray, shape, limit, t, normal);
    }
    return false;
}

// Overlap tests. Spheres and capsules are core segments (a sphere's of length 0) with a radius,
// so every pair reduces to a distance between a segment and a segment or a box, or to
// separating axes between two boxes.

float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2) {
    constexpr float kEpsilon = 1e-12f;
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    if (a <= kEpsilon && e <= kEpsilon) return glm::dot(r, r);
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(between, between);
}

float PointBoxDistance2(const glm::vec3& p, const WorldShape& box) {
    const glm::vec3 d = p - box.center;
    float distance2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::abs(glm::dot(d, box.axes[i])) - box.halfExtents[i];
        if (excess > 0) distance2 += excess * excess;
    }
    return distance2;
}

// Whether the segment comes within `radius` of the box. The squared distance from a point
// moving along the segment to the box is convex, so a ternary search finds its minimum to float
// precision; it stops as soon as a sampled point is close enough.
bool SegmentNearBox(const glm::vec3& p, const glm::vec3& q, float radius, const WorldShape& box) {
    const float reach2 = radius * radius;
    auto at = [&](float s) { return PointBoxDistance2(p + (q - p) * s, box); };
    if (at(0) <= reach2 || at(1) <= reach2) return true;
    if (p == q) return false;
    float lo = 0;
    float hi = 1;
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3;
        const float m2 = hi - (hi - lo) / 3;
        const float f1 = at(m1);
        const float f2 = at(m2);
        if (f1 <= reach2 || f2 <= reach2) return true;
        if (f1 < f2) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return false;
}

// Separating-axis test of two oriented boxes: 3 + 3 face axes and 9 edge-pair axes. The small
// epsilon keeps nearly parallel edge pairs from producing a false separating axis; it can only
// report a touch for boxes a few millionths apart.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    constexpr float kEpsilon = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const glm::vec3 between = b.center - a.center;
    const float t[3] = {glm::dot(between, a.axes[0]), glm::dot(between, a.axes[1]),
                        glm::dot(between, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    const bool boxA = a.kind == Kind::Box;
    const bool boxB = b.kind == Kind::Box;
    if (boxA && boxB) return BoxBox(a, b);
    if (boxA) return SegmentNearBox(b.SegmentStart(), b.SegmentEnd(), b.radius, a);
    if (boxB) return SegmentNearBox(a.SegmentStart(), a.SegmentEnd(), a.radius, b);
    const float reach = a.radius + b.radius;
    return SegmentSegmentDistance2(a.SegmentStart(), a.SegmentEnd(), b.SegmentStart(),
                                   b.SegmentEnd()) <= reach * reach;
}

// OnTriggerEnter on every behaviour of `self`'s object, while that object stays active.
void NotifyObject(Collider& self, Collider& other) {
    GameObject* object = self.gameObject();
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
    if (cachedWorld && cachedEngine == &engine) return *cachedWorld;
    Physics* world = engine.Service<Physics>();
    if (!world) world = static_cast<Physics*>(engine.AddService(std::make_unique<Physics>()));
    cachedWorld = world;
    cachedEngine = &engine;
    return *world;
}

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
    if (record.parentNode >= 0) ReleaseNode(record.parentNode);
    record = Record{};
    const uint64_t id = collider.id();
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [id](const Contact& c) { return c.low == id || c.high == id; }),
                   touching.end());
}

void Physics::CloseGaps() {
    if (gaps == 0) return;
    // Order kept: it decides ties between equal ray distances and the order of contacts.
    size_t kept = 0;
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i]) continue;
        colliders[kept] = colliders[i];
        colliders[kept]->slot = kept;
        transforms[kept] = transforms[i];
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
    return node.version == record.parentVersion;
}

void Physics::Refresh(size_t slot) {
    if (!IsCurrent(*colliders[slot], *transforms[slot], records[slot])) Rebuild(slot);
}

template <class OnHit>
void Physics::Cast(const Ray& ray, float maxDistance, unsigned layerMask, TriggerQuery triggers,
                   OnHit&& onHit) {
    const float length = glm::length(ray.direction);
    if (!(length > 0) || !(maxDistance >= 0)) return;
    const UnitRay unit{ray.origin, ray.direction / length};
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
                   if (any && t >= hit.distance) return;
                   any = true;
                   hit.collider = &collider;
                   hit.distance = t;
                   hit.point = unit.origin + unit.direction * t;
                   hit.normal = normal;
                   limit = t;
               });
    return any;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, unsigned layerMask,
                                            TriggerQuery triggers) {
    std::vector<RaycastHit> hits;
    Get().Cast(
        ray, maxDistance, layerMask, triggers,
        [&](Collider& collider, const UnitRay& unit, float t, const glm::vec3& normal, float&) {
            hits.push_back({&collider, unit.origin + unit.direction * t, normal, t});
        });
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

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
    if (record.parentNode >= 0 &&
        nodes[static_cast<size_t>(record.parentNode)].transform != parent) {
        ReleaseNode(record.parentNode);
        record.parentNode = -1;
    }
    if (parent && record.parentNode < 0) record.parentNode = AcquireNode(parent);
    if (record.parentNode >= 0) {
        Node& node = nodes[static_cast<size_t>(record.parentNode)];
        if (node.checkedAt != query) CheckNode(node);
        record.parentVersion = node.version;
    }
    record.ownVersion = t->placementVersion();
    record.shapeVersion = collider.shapeVersion();
    WorldShape& shape = shapes[slot];
    ComputeShape(collider, t, shape);
    broadX[slot] = shape.center.x;
    broadY[slot] = shape.center.y;
    broadZ[slot] = shape.center.z;
    broadR2[slot] = BroadRadius2(shape);
    record.hasShape = true;
}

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
        if (at->placementVersion() != version) {
            ++node.version;
            RecordChain(node);
            return;
        }
        at = at->parent();
    }
}

int32_t Physics::AcquireNode(const Transform* transform) {
    if (auto found = nodeOf.find(transform); found != nodeOf.end()) {
        ++nodes[static_cast<size_t>(found->second)].users;
        return found->second;
    }
    int32_t index;
    if (!freeNodes.empty()) {
        index = freeNodes.back();
        freeNodes.pop_back();
    } else {
        index = static_cast<int32_t>(nodes.size());
        nodes.emplace_back();
    }
    Node& node = nodes[static_cast<size_t>(index)];
    node.transform = transform;
    node.users = 1;
    node.checkedAt = 0;
    ++node.version;
    RecordChain(node);
    nodeOf.emplace(transform, index);
    return index;
}

void Physics::ReleaseNode(int32_t index) {
    Node& node = nodes[static_cast<size_t>(index)];
    if (--node.users > 0) return;
    nodeOf.erase(node.transform);
    node.transform = nullptr;
    node.chain.clear();
    freeNodes.push_back(index);
}

Physics::Params Physics::ParamsOf(const Collider& collider) {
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
    const glm::vec3 scale = glm::abs(t->lossyScale());
    const glm::mat3 turn = glm::mat3_cast(glm::normalize(t->rotation()));
    shape = WorldShape{};
    shape.center = t->TransformPoint(params.center);
    if (collider.form == Collider::Form::Box) {
        shape.kind = Kind::Box;
        shape.halfExtents = 0.5f * glm::abs(params.dims) * scale;
        glm::vec3 extent(0.0f);
        for (int i = 0; i < 3; ++i) {
            shape.axes[i] = turn[i];
            extent += glm::abs(turn[i]) * shape.halfExtents[i];
        }
        shape.reach = glm::length(shape.halfExtents);
        shape.boundsMin = shape.center - extent;
        shape.boundsMax = shape.center + extent;
        return;
    }
    if (collider.form == Collider::Form::Sphere) {
        shape.kind = Kind::Sphere;
        shape.radius = std::abs(params.dims.x) * std::max({scale.x, scale.y, scale.z});
    } else {
        const int axis = CapsuleAxis(params.axis);
        const float cross = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        shape.radius = std::abs(params.dims.x) * cross;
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
            const Contact contact = idA < idB ? Contact{idA, idB} : Contact{idB, idA};
            found.push_back(contact);
            if (!std::binary_search(touching.begin(), touching.end(), contact))
                enteredSlots.emplace_back(std::min(i, j), std::max(i, j));
        }
    }
    std::sort(found.begin(), found.end());
    touching.swap(found);
    if (enteredSlots.empty()) return;

    std::sort(enteredSlots.begin(), enteredSlots.end());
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
        if (first && second) NotifyObject(*b, *a);
    }
    events.clear();
    entered = std::move(events);
}
