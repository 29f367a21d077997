#pragma once
// The scene hierarchy: owns every object, keeps hierarchy order, runs activation and deferred
// destruction. Lists are never changed while they are walked: destruction waits for the end of
// the frame, and the frame rounds walk a copy of the behaviour order.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class Behaviour;

class Scene {
public:
    std::string name = "Main";  // the active scene's name, as saved float keys are prefixed

    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active object, at the root or under `parent`, part of the scene at once.
    GameObject* CreateObject(std::string objectName, Transform* parent = nullptr);
    // For builders: an object outside the scene (under `parent`, itself under construction);
    // nothing of it runs until its root is attached with AttachBuilt.
    GameObject* CreateDetached(std::string objectName, Transform* parent = nullptr);
    // Drops a built hierarchy that never joined the scene, without callbacks.
    void DiscardDetached(GameObject* root);
    // Puts a built hierarchy into the scene (at the root or under `parent`, local placement
    // kept) and runs the creation and activation steps of its active objects.
    void AttachBuilt(GameObject* root, Transform* parent);
    // A scene's roots: all join first, so a creation step finds the objects of later roots
    // (inactive until their own turn), then each root's steps run in order.
    void AttachBuiltRoots(const std::vector<GameObject*>& built);

    // Deferred to the end of the frame. Destroying an object destroys its descendants.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Step 11 of the frame.
    void FlushDestroyed();
    // At once, with the usual callbacks: only for tools that edit content outside the frame loop.
    void DestroyImmediate(GameObject* object) { DestroyNow(object); }
    // Destroys everything, with the usual callbacks (scene end).
    void DestroyAll();

    const std::vector<Transform*>& Roots() const { return roots; }
    size_t ObjectCount() const { return objects.size(); }
    // An object by its scene path ("LevelParent/Level01/Station1"); inactive ones included.
    GameObject* FindByPath(std::string_view path) const;

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Transform* root : roots) {
            auto part = root->gameObject()->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), part.begin(), part.end());
        }
        return found;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Transform* root : roots)
            if (T* found = root->gameObject()->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }

    // The behaviours the frame loop steps: active, enabled and taking frame steps, in hierarchy
    // order. Kept up to date as behaviours are switched on and off, and rebuilt only after the
    // hierarchy changed, because a shop toggles parts of its customers every frame.
    const std::vector<Behaviour*>& SteppedInOrder();
    // Beside each behaviour of SteppedInOrder, the steps of its class (Behaviour::k*Step bits),
    // so that a round can pass by those without its step without reading the behaviours.
    const std::vector<uint8_t>& SteppedSteps();
    // Whether a behaviour of SteppedInOrder may still wait for its Start: false only when each
    // had its Start since the last ClearAwaitingStart().
    bool AwaitsStart();
    // For the Start round, before it runs; the behaviours it leaves unstarted are noted again
    // with NoteAwaitingStart().
    void ClearAwaitingStart() { awaitingStart = false; }
    void NoteAwaitingStart() { awaitingStart = true; }
    // Called whenever a behaviour's OnEnable or OnDisable has run.
    void NoteEnabledChange(Behaviour& behaviour);

    // Called by GameObject and Transform.
    void RefreshActive(GameObject* subtreeRoot);
    void OnComponentAdded(GameObject* object, Component* component);
    void Reparent(Transform* child, Transform* newParent);

private:
    GameObject* Own(std::unique_ptr<GameObject> object);
    void Link(GameObject* root, Transform* parent);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void Delete(GameObject* object);
    static void CollectSubtree(GameObject* root, std::vector<GameObject*>& into);
    static bool ShouldBeActive(const GameObject& object);

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    void RebuildOrder();
    // Where `behaviour` is or would be in `stepped`, and whether it is there.
    std::pair<size_t, bool> SteppedPlace(const Behaviour& behaviour) const;

    std::vector<Behaviour*> ordered;    // every behaviour taking frame steps, in hierarchy order
    std::vector<Behaviour*> stepped;    // the enabled ones of `ordered`, by their orderIndex
    std::vector<uint8_t> steppedSteps;  // each one's Behaviour::steps
    bool orderDirty = true;
    bool awaitingStart = true;
    std::deque<std::vector<GameObject*>> refreshScratch;  // a deque: nested calls keep their list
    size_t refreshDepth = 0;
    std::vector<Ref<GameObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
};
