#pragma once
// Ready copies of one template, handed out in rotation; a copy is free exactly when its own
// active flag is off.
//
// A pool that does not repeat makes a new copy for every hand-out while its head is free, and a
// free head never leaves the head: every given-back copy behind it can never be handed out
// again. Such copies are destroyed at the next hand-out, so a long session keeps only the head
// and the copies in use, not one copy per customer ever served.

#include <deque>

#include "economy/PoolType.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

template <class C>
class FieldTableBuilder;

class Pool {
public:
    int size = 1;
    PoolType poolType = PoolType::Obj;
    TemplateRef templateRef;  // "template" in content: its name is the pool's key
    std::deque<Ref<GameObject>> queue;
    Ref<Transform> parent;
    bool repeat = false;

    static void Reflect(FieldTableBuilder<Pool>& fields);

    const TemplateRef& Template() const { return templateRef; }
    int runTimeSize() const { return static_cast<int>(queue.size()); }

    void Initialize(Transform* container);
    // A copy by the hand-out rule, activated before it is placed (so its activation step sees
    // where it was before).
    GameObject* PreparedObject();
    GameObject* PreparedObject(const glm::vec3& position);
    GameObject* PreparedObject(const glm::vec3& position, const glm::quat& rotation);
    GameObject* PreparedObject(const glm::vec3& position, const glm::quat& rotation,
                               const glm::vec3& localScale);
    void DesAll();

private:
    // Only the head is examined. repeat: a free head is reused, else a new copy. Not repeat: a
    // busy head is handed out again, else a new copy is made and the free head stays.
    GameObject* AvailableObject();
    GameObject* Copy();
    // Of a pool that does not repeat and has a free head: the given-back copies behind it.
    void DestroyUnreachable();
};
