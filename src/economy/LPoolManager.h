#pragma once
// The function manager that builds one pool per configured template and hands out copies by
// key (the template's name). A copy is given back by deactivating it.

#include <map>
#include <string>
#include <vector>

#include "economy/Pool.h"
#include "framework/BaseFuncManager.h"

class SceneCheck;
struct SceneComponent;

class LPoolManager final : public BaseFuncManager {
public:
    std::vector<Pool> pools;

    static void Reflect(FieldTableBuilder<LPoolManager>& fields);
    // Whole-scene rule (ComponentRegistry): one set of pools, each with a template of its own and
    // the canvas its type needs.
    static void CheckScene(SceneCheck& scene, const SceneComponent& self);
    // Reports that `user` takes copies by `key` and no pool has that template: Release would throw.
    static void CheckPool(SceneCheck& scene, const SceneComponent& user, const std::string& key);

    // Builds the pools: containers "Pool" + template name, under this object, the world-space
    // canvas or the screen canvas by pool type, each with its pre-made copies.
    void Awake() override;

    // Throw std::out_of_range for a key without a pool.
    static GameObject* Release(const std::string& key);
    static GameObject* Release(const std::string& key, const glm::vec3& position);
    static GameObject* Release(const std::string& key, const glm::vec3& position,
                               const glm::quat& rotation);
    static GameObject* Release(const std::string& key, const glm::vec3& position,
                               const glm::quat& rotation, const glm::vec3& localScale);
    static void DestroyAll();

    static Pool& PoolOf(const std::string& key);

private:
    struct Entry {
        Ref<LPoolManager> owner;
        size_t index;
    };
    // The pools of the run by key (RunState).
    static std::map<std::string, Entry>& Directory();
};
