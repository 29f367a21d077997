/*
 * Owns the game objects in one vector and keeps the hierarchy beside it, as a list of roots and
 * the child lists of the transforms. Objects enter through Own, join the scene through Link, and
 * get their flags and callbacks from RefreshActive, which runs after the links are in place.
 * Destroy only queues; FlushDestroyed later runs the callbacks, unlinks the object and frees it.
 * The behaviour lists for the frame loop derive from the hierarchy: structural changes set
 * orderDirty for a rebuild at the next query, while switching a behaviour on or off edits the
 * lists in place through NoteEnabledChange.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"

namespace {
// Keeps the order of the remaining entries, which is the sibling order, and changes nothing when
// `t` is not in the list.
void RemoveFrom(std::vector<Transform*>& list, Transform* t) {
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}
}  // namespace

Scene::~Scene() {
    // Nothing may leave a destructor: should the last passes fail (out of memory), the objects
    // still go, without the callbacks those passes would have run.
    try {
        DestroyAll();
    } catch (...) {
        roots.clear();
        ordered.clear();
        objects.clear();
    }
}

GameObject* Scene::Own(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    // The object remembers its index in `objects`, so Delete finds it without a search.
    raw->sceneSlot = objects.size();
    objects.push_back(std::move(object));
    orderDirty = true;
    return raw;
}

GameObject* Scene::CreateObject(std::string objectName, Transform* parent) {
    GameObject* object = Own(std::make_unique<GameObject>(*this, std::move(objectName)));
    AttachBuilt(object, parent);
    return object;
}

GameObject* Scene::CreateDetached(std::string objectName, Transform* parent) {
    GameObject* object = Own(std::make_unique<GameObject>(*this, std::move(objectName)));
    // Neither `roots` nor `attached` is touched here, so the walks from the roots do not reach the
    // new hierarchy, although the scene already owns its memory.
    if (parent) {
        object->transform()->LinkParent(parent);
        parent->children.push_back(object->transform());
    }
    return object;
}

// Unlinks nothing from a parent or from `roots`, so `root` must be the top of its own hierarchy.
// The subtree is gathered before the first deletion because the walk reads child lists that die
// with their objects.
void Scene::DiscardDetached(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* each : subtree) Delete(each);
}

void Scene::Link(GameObject* root, Transform* parent) {
    root->attached = true;
    Transform* t = root->transform();
    if (parent) {
        t->LinkParent(parent);
        parent->children.push_back(t);
    } else {
        roots.push_back(t);
    }
    orderDirty = true;
}

void Scene::AttachBuilt(GameObject* root, Transform* parent) {
    Link(root, parent);
    RefreshActive(root);
}

void Scene::AttachBuiltRoots(const std::vector<GameObject*>& built) {
    for (GameObject* root : built) Link(root, nullptr);
    for (GameObject* root : built) RefreshActive(root);
}

// Moves the list entries and links only, putting the child last among its new siblings. Keeping
// the world placement and refreshing the active flags is left to the caller, as
// Transform::SetParent does.
void Scene::Reparent(Transform* child, Transform* newParent) {
    if (child->parentTransform) {
        RemoveFrom(child->parentTransform->children, child);
    } else {
        RemoveFrom(roots, child);
    }
    child->LinkParent(newParent);
    if (newParent) {
        newParent->children.push_back(child);
    } else {
        roots.push_back(child);
    }
    // ShouldBeActive reads this flag for objects without a parent, so a built object that gets
    // moved to the root counts as part of the scene.
    child->gameObject()->attached = true;
    orderDirty = true;
}

// Reads the parent's stored flag instead of climbing to the root, so parents must be updated
// before their children. With a parent just switched off, its flag is already false when a
// self-active child is tested, and the child turns off too.
bool Scene::ShouldBeActive(const GameObject& object) {
    if (!object.selfActive) return false;
    const Transform* parent = object.transform()->parent();
    return parent ? parent->gameObject()->hierarchyActive : object.attached;
}

// Parents come before their children and siblings keep their order. RefreshActive relies on the
// first, and RebuildOrder takes this sequence as the hierarchy order.
void Scene::CollectSubtree(GameObject* root, std::vector<GameObject*>& into) {
    into.push_back(root);
    for (Transform* child : root->transform()->Children())
        CollectSubtree(child->gameObject(), into);
}

void Scene::RefreshActive(GameObject* subtreeRoot) {
    // One list per nesting depth (a callback may activate other objects), kept for reuse so
    // handing out a pooled copy allocates nothing.
    if (refreshDepth == refreshScratch.size()) refreshScratch.emplace_back();
    // The outermost call takes list 0 and raises the depth to 1, so a call nested in one of its
    // callbacks takes list 1. The guard lowers the depth again even when an exception leaves the
    // function.
    std::vector<GameObject*>& subtree = refreshScratch[refreshDepth++];
    subtree.clear();
    CollectSubtree(subtreeRoot, subtree);
    struct DepthGuard {
        size_t& depth;
        ~DepthGuard() { --depth; }
    } guard{refreshDepth};
    // Every flag of the subtree is set before any callback runs, so a creation step already
    // finds the children that are becoming active with it. One call turns a subtree one way only.
    size_t changed = 0;
    for (GameObject* object : subtree) {
        const bool active = ShouldBeActive(*object);
        if (active == object->hierarchyActive) continue;
        object->hierarchyActive = active;
        // Changed objects are packed to the front of the list being read. The write index cannot
        // pass the read index: of A, B, C with B unchanged, A and C end up in places 0 and 1.
        subtree[changed++] = object;
    }
    subtree.resize(changed);
    if (subtree.empty()) return;
    const bool active = subtree.front()->hierarchyActive;
    RoutineScheduler& routines = Engine::Current().routines;
    for (GameObject* object : subtree) {
        auto& components = object->components;
        // Index loop: a callback may add components to this very object.
        for (size_t i = 0; i < components.size(); ++i) {
            // The nested refresh that turned the object back has already run the opposite
            // callbacks, so going on would call them in the wrong direction.
            if (object->hierarchyActive != active) break;  // a callback turned it back
            auto* behaviour = components[i]->AsBehaviour();
            if (!behaviour || behaviour->destroyed) continue;
            if (active) {
                if (!behaviour->awoken) {
                    // Set before the call, so a nested refresh started from Awake does not run
                    // Awake a second time.
                    behaviour->awoken = true;
                    Guarded(*behaviour, "Awake", [behaviour] { behaviour->Awake(); });
                }
                // The conditions are read again after Awake, which may have disabled the
                // behaviour, deactivated its object or led a nested refresh to enable it already.
                if (object->hierarchyActive && behaviour->isEnabled && !behaviour->enableCalled) {
                    behaviour->enableCalled = true;
                    NoteEnabledChange(*behaviour);
                    Guarded(*behaviour, "OnEnable", [behaviour] { behaviour->OnEnable(); });
                }
            } else {
                // Routines end before OnDisable runs; the counter spares the scheduler call for
                // behaviours without any.
                if (behaviour->liveRoutines > 0) routines.StopAll(behaviour);
                if (behaviour->enableCalled) {
                    behaviour->enableCalled = false;
                    NoteEnabledChange(*behaviour);
                    Guarded(*behaviour, "OnDisable", [behaviour] { behaviour->OnDisable(); });
                }
            }
        }
    }
}

// On an inactive object the component just waits: RefreshActive wakes it when the object turns
// active. When a callback adds a component to the object RefreshActive is walking, the flags set
// here keep that loop from repeating the calls.
void Scene::OnComponentAdded(GameObject* object, Component* component) {
    orderDirty = true;
    auto* behaviour = component->AsBehaviour();
    if (!behaviour || !object->hierarchyActive) return;
    behaviour->awoken = true;
    Guarded(*behaviour, "Awake", [behaviour] { behaviour->Awake(); });
    if (object->hierarchyActive && behaviour->isEnabled && !behaviour->enableCalled) {
        behaviour->enableCalled = true;
        NoteEnabledChange(*behaviour);
        Guarded(*behaviour, "OnEnable", [behaviour] { behaviour->OnEnable(); });
    }
}

void Scene::Destroy(GameObject* object) {
    // The pending flag keeps an object from being queued twice.
    if (!object || object->destroyPending) return;
    object->destroyPending = true;
    pendingObjects.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component) return;
    // An object cannot lose its transform alone, so destroying the transform destroys the object
    // with its descendants.
    if (dynamic_cast<Transform*>(component)) {
        Destroy(component->gameObject());
        return;
    }
    pendingComponents.emplace_back(component);
}

void Scene::FlushDestroyed() {
    // Callbacks may destroy more; index loops pick those up in the same flush.
    for (size_t i = 0; i < pendingComponents.size(); ++i) {
        // Copied, not referenced: a callback may append to the queue and move its storage. The
        // test below passes by a component that is already gone, for instance one queued twice.
        Ref<Component> component = pendingComponents[i];
        if (component) DestroyNow(component.get());
    }
    pendingComponents.clear();
    for (size_t i = 0; i < pendingObjects.size(); ++i) {
        Ref<GameObject> object = pendingObjects[i];
        if (object) DestroyNow(object.get());
    }
    pendingObjects.clear();
}

void Scene::DestroyNow(Component* component) {
    GameObject* object = component->gameObject();
    if (auto* behaviour = component->AsBehaviour()) {
        if (behaviour->destroyed) return;
        // Set before any callback, so a nested destruction of the same component returns at the
        // check above.
        behaviour->destroyed = true;
        Engine::Current().routines.StopAll(behaviour);
        if (behaviour->enableCalled) {
            behaviour->enableCalled = false;
            NoteEnabledChange(*behaviour);
            Guarded(*behaviour, "OnDisable", [behaviour] { behaviour->OnDisable(); });
        }
        // A behaviour whose object was never active had no Awake and gets no OnDestroy either.
        if (behaviour->awoken)
            Guarded(*behaviour, "OnDestroy", [behaviour] { behaviour->OnDestroy(); });
    }
    auto& components = object->components;
    // Looked up by pointer after the callbacks, since they may have added or removed components
    // and shifted the indices. The erase frees the component.
    components.erase(std::remove_if(components.begin(), components.end(),
                                    [component](const std::unique_ptr<Component>& c) {
                                        return c.get() == component;
                                    }),
                     components.end());
    // The step lists hold raw pointers, so they must be rebuilt before they are read again.
    orderDirty = true;
}

// Runs in two rounds over the subtree: OnDisable throughout, then OnDestroy, so an OnDestroy
// already finds the whole subtree disabled. Memory is freed after both rounds.
void Scene::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    RoutineScheduler& routines = Engine::Current().routines;
    // A callback may delete objects of this very subtree, so each is held by a Ref and tested
    // before use.
    std::vector<Ref<GameObject>> alive(subtree.begin(), subtree.end());
    for (auto& each : alive) {
        if (!each) continue;
        for (size_t i = 0; i < each->components.size(); ++i) {
            auto* behaviour = each->components[i]->AsBehaviour();
            if (behaviour && behaviour->enableCalled) {
                behaviour->enableCalled = false;
                NoteEnabledChange(*behaviour);
                Guarded(*behaviour, "OnDisable", [behaviour] { behaviour->OnDisable(); });
            }
        }
        // With the flag off, a component that a later callback adds to this object is not woken by
        // OnComponentAdded.
        each->hierarchyActive = false;
    }
    for (auto& each : alive) {
        if (!each) continue;
        for (size_t i = 0; i < each->components.size(); ++i) {
            auto* behaviour = each->components[i]->AsBehaviour();
            if (!behaviour || behaviour->destroyed) continue;
            behaviour->destroyed = true;
            routines.StopAll(behaviour);
            if (behaviour->awoken)
                Guarded(*behaviour, "OnDestroy", [behaviour] { behaviour->OnDestroy(); });
        }
    }
    // Unlinked while the object still exists, so that no child list or root list keeps a pointer
    // to freed memory.
    Transform* t = object->transform();
    if (t->parentTransform) {
        RemoveFrom(t->parentTransform->children, t);
    } else {
        RemoveFrom(roots, t);
    }
    t->LinkParent(nullptr);
    subtree.clear();
    CollectSubtree(object, subtree);  // children a callback added go too
    for (GameObject* each : subtree) Delete(each);
    orderDirty = true;
}

// Fills the gap with the last object instead of shifting the rest: deleting A from A, B, C moves C
// to slot 0, updates its sceneSlot and pops A. The order of `objects` therefore carries no
// meaning; hierarchy order comes from the roots.
void Scene::Delete(GameObject* object) {
    const size_t slot = object->sceneSlot;
    if (slot >= objects.size() || objects[slot].get() != object) return;
    std::swap(objects[slot], objects.back());
    objects[slot]->sceneSlot = slot;
    objects.pop_back();
}

void Scene::DestroyAll() {
    // OnDestroy callbacks may create objects; a few passes settle it, then the rest goes silently.
    for (int pass = 0; pass < 4 && !objects.empty(); ++pass) {
        std::vector<Transform*> rootsNow = roots;
        for (Transform* root : rootsNow) Destroy(root->gameObject());
        FlushDestroyed();
    }
    // Detached hierarchies are not under a root, so the passes above miss them and they go here,
    // without callbacks.
    roots.clear();
    ordered.clear();
    objects.clear();
}

// Roots may share a name: for "A/B" a first root A without a child B is passed over and the next
// root A is tried. Below a root, FindPath follows the first match at each level and does not go
// back.
GameObject* Scene::FindByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Transform* root : roots) {
        if (root->gameObject()->name != first) continue;
        if (slash == std::string_view::npos) return root->gameObject();
        if (Transform* found = root->FindPath(path.substr(slash + 1))) return found->gameObject();
    }
    return nullptr;
}

void Scene::RebuildOrder() {
    ordered.clear();
    stepped.clear();
    steppedSteps.clear();
    std::vector<GameObject*> walk;
    for (Transform* root : roots) CollectSubtree(root->gameObject(), walk);
    for (GameObject* object : walk)
        for (const auto& c : object->components) {
            Behaviour* behaviour = c->AsBehaviour();
            if (!behaviour || behaviour->steps == 0) continue;
            // Disabled behaviours get an index too, so NoteEnabledChange can later place them
            // without a rebuild.
            behaviour->orderIndex = static_cast<uint32_t>(ordered.size());
            ordered.push_back(behaviour);
            if (!behaviour->enableCalled) continue;
            stepped.push_back(behaviour);
            steppedSteps.push_back(behaviour->steps);
            // The flag is only raised here; lowering it belongs to the Start round through
            // ClearAwaitingStart.
            if (!behaviour->started) awaitingStart = true;
        }
    orderDirty = false;
}

const std::vector<Behaviour*>& Scene::SteppedInOrder() {
    if (orderDirty) RebuildOrder();
    return stepped;
}

const std::vector<uint8_t>& Scene::SteppedSteps() {
    if (orderDirty) RebuildOrder();
    return steppedSteps;
}

bool Scene::AwaitsStart() {
    if (orderDirty) RebuildOrder();
    return awaitingStart;
}

// Binary search by orderIndex, valid only while the order is not dirty. With indices 0, 2 and 5
// listed, a behaviour of index 3 yields place 2 and false, and inserting there keeps the list
// sorted.
std::pair<size_t, bool> Scene::SteppedPlace(const Behaviour& behaviour) const {
    const auto byOrder = [](const Behaviour* a, const Behaviour* b) {
        return a->orderIndex < b->orderIndex;
    };
    const auto at = std::lower_bound(stepped.begin(), stepped.end(), &behaviour, byOrder);
    return {static_cast<size_t>(at - stepped.begin()), at != stepped.end() && *at == &behaviour};
}

// Decides by enableCalled, so callers change that flag first. Repeating the call without a change
// does nothing, because `listed` already agrees with the flag.
void Scene::NoteEnabledChange(Behaviour& behaviour) {
    // Until the order is rebuilt, indices are stale and the rebuild reads every flag anyway.
    if (orderDirty || behaviour.steps == 0) return;
    const auto [place, listed] = SteppedPlace(behaviour);
    const auto offset = static_cast<std::ptrdiff_t>(place);
    if (behaviour.enableCalled && !listed) {
        stepped.insert(stepped.begin() + offset, &behaviour);
        // Both lists change at the same offset, since readers pair them by index.
        steppedSteps.insert(steppedSteps.begin() + offset, behaviour.steps);
        if (!behaviour.started) awaitingStart = true;
    } else if (!behaviour.enableCalled && listed) {
        stepped.erase(stepped.begin() + offset);
        steppedSteps.erase(steppedSteps.begin() + offset);
    }
}
