/*
 * Makes inactive copies of a template under one parent and hands them out through a queue. Each
 * hand-out looks at the head alone, then puts the chosen or new copy at the tail, which is what
 * makes the copies rotate. A user gives a copy back by deactivating it; the pool gets no call and
 * notices at a later hand-out.
 */
#include "economy/Pool.h"

#include <array>
#include <iterator>
#include <stdexcept>

#include "platform/content/FieldTraits.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Scene.h"

std::span<const EnumEntry> EnumEntries(PoolType) {
    static constexpr std::array<EnumEntry, 3> entries{{{"Obj", 0}, {"UI", 1}, {"ScreenUI", 2}}};
    return entries;
}

namespace {
// Every copy is a whole hierarchy made at start; no pool of the shop comes near a thousand.
constexpr int kMostCopies = 1000;
}  // namespace

void Pool::Reflect(FieldTableBuilder<Pool>& fields) {
    fields.Field("size", &Pool::size)
        .Range(0, kMostCopies)
        .Field("poolType", &Pool::poolType)
        .Field("template", &Pool::templateRef)
        .Field("repeat", &Pool::repeat)
        .StateFn("runTimeSize", [](const Pool& pool) { return pool.runTimeSize(); });
}

// A null container keeps the parent set earlier.
void Pool::Initialize(Transform* container) {
    queue.clear();
    if (container) parent = container;
    for (int i = 0; i < size; ++i) queue.emplace_back(Copy());
}

GameObject* Pool::Copy() {
    if (!templateRef) throw std::logic_error("a pool has no template");
    GameObject* copy = Instantiate(*templateRef, parent.get());
    copy->SetActive(false);
    return copy;
}

// Without repeat and with a free head A, the first call makes B and the queue is A, B. If B has
// been given back by the next call, it is destroyed and C takes its place behind A.
GameObject* Pool::AvailableObject() {
    // A copy destroyed by someone else is no candidate; it leaves the rotation.
    while (!queue.empty() && !queue.front()) queue.pop_front();
    GameObject* object = nullptr;
    const bool headFree = !queue.empty() && !queue.front()->activeSelf();
    const bool headBusy = !queue.empty() && queue.front()->activeSelf();
    if ((repeat && headFree) || (!repeat && headBusy)) {
        object = queue.front().get();
        queue.pop_front();
    } else {
        // This comes before the new copy joins the queue: that copy is still inactive and would be
        // destroyed with the others.
        if (!repeat && headFree) DestroyUnreachable();
        object = Copy();
    }
    queue.emplace_back(object);
    return object;
}

// The queue must not be empty, since the walk starts one past the head; the caller's free head
// ensures that.
void Pool::DestroyUnreachable() {
    auto behindHead = std::next(queue.begin());
    for (auto it = behindHead; it != queue.end();) {
        if (*it && (*it)->activeSelf()) {
            ++it;
            continue;
        }
        if (*it) (*it)->scene().Destroy(it->get());
        // Erasing from a deque invalidates its iterators, so the walk goes on from the one erase
        // returns.
        it = queue.erase(it);
    }
}

GameObject* Pool::PreparedObject() {
    GameObject* object = AvailableObject();
    object->SetActive(true);
    return object;
}

GameObject* Pool::PreparedObject(const glm::vec3& position) {
    GameObject* object = PreparedObject();
    object->transform()->SetPosition(position);
    return object;
}

GameObject* Pool::PreparedObject(const glm::vec3& position, const glm::quat& rotation) {
    GameObject* object = PreparedObject(position);
    object->transform()->SetRotation(rotation);
    return object;
}

GameObject* Pool::PreparedObject(const glm::vec3& position, const glm::quat& rotation,
                                 const glm::vec3& localScale) {
    GameObject* object = PreparedObject(position, rotation);
    object->transform()->SetLocalScale(localScale);
    return object;
}

// Gives every copy back at once; nothing is destroyed and the queue keeps its order.
void Pool::DesAll() {
    for (const Ref<GameObject>& copy : queue)
        if (copy) copy->SetActive(false);
}
