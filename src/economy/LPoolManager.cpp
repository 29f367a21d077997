/*
 * Maps template names to pools and serves copies through static calls, so callers need no manager
 * at hand. Awake fills a directory kept in the run's state, and each Release looks its key up
 * there and passes the request to the pool. The scene checks report in advance the setups for
 * which Awake or Release would throw. Awake therefore has to run before the first Release.
 */
#include "economy/LPoolManager.h"

#include <stdexcept>

#include "platform/content/ContentLibrary.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/RunState.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"

namespace {
// A template because Entry is private to LPoolManager and cannot be named here; Directory(), being
// a member, supplies it.
template <class Entry>
struct PoolDirectory final : FrameService {
    std::map<std::string, Entry> pools;
};
}  // namespace

std::map<std::string, LPoolManager::Entry>& LPoolManager::Directory() {
    return RunState<PoolDirectory<Entry>>().pools;
}

void LPoolManager::Reflect(FieldTableBuilder<LPoolManager>& fields) {
    fields.Field("pools", &LPoolManager::pools);
}

void LPoolManager::CheckScene(SceneCheck& scene, const SceneComponent& self) {
    scene.OnlyOne(self, "its pools take the place of the first's");
    // The canvases are looked for in the creation step, before the level is loaded.
    bool worldCanvas = false;
    bool screenCanvas = false;
    for (const SceneComponent& canvas : scene.Find(TypeNameOf<Canvas>())) {
        if (scene.IsLoaded(*canvas.object)) continue;
        // Every mode other than world space counts as a screen canvas.
        const bool world = ReadField<Canvas::RenderMode>(scene, canvas, "renderMode") ==
                           Canvas::RenderMode::WorldSpace;
        worldCanvas = worldCanvas || world;
        screenCanvas = screenCanvas || !world;
    }
    const auto pools = ReadField<std::vector<Pool>>(scene, self, "pools");
    for (size_t i = 0; i < pools.size(); ++i) {
        const std::string at = "pools/" + std::to_string(i);
        const TemplateRef& copied = pools[i].Template();
        if (!copied) {
            scene.Error(self, at, "a pool without a template");
            // The remaining rules compare or print the template, so they make no sense without
            // one.
            continue;
        }
        // Looks back at earlier pools only, so each clashing pair is reported once, at the later
        // pool.
        for (size_t j = 0; j < i; ++j)
            if (pools[j].Template() == copied)
                scene.Error(self, at + "/template",
                            "a second pool of the template '" + copied->name + "' (pool " +
                                std::to_string(j) + "): copies are handed out by template name");
        if (pools[i].poolType == PoolType::UI && !worldCanvas)
            scene.Error(self, at + "/poolType",
                        "a UI pool needs a world-space canvas in the scene");
        if (pools[i].poolType == PoolType::ScreenUI && !screenCanvas)
            scene.Error(self, at + "/poolType",
                        "a ScreenUI pool needs a screen canvas in the scene");
    }
}

void LPoolManager::CheckPool(SceneCheck& scene, const SceneComponent& user,
                             const std::string& key) {
    const std::vector<SceneComponent> managers = scene.Find(TypeNameOf<LPoolManager>());
    // The first pool whose template carries the name settles the matter, whichever manager owns
    // it.
    for (const SceneComponent& manager : managers)
        for (const Pool& pool : ReadField<std::vector<Pool>>(scene, manager, "pools"))
            if (pool.Template() && pool.Template()->name == key) return;
    const std::string& type = user.component->type;
    if (managers.empty()) {
        // With no manager the error can only be pinned to the user; otherwise it goes to the first
        // manager's pool list, where the entry has to be added.
        scene.Error(user, "",
                    type + " takes copies of '" + key +
                        "' from the pools, and the scene has no LPoolManager");
    } else {
        scene.Error(managers.front(), "pools",
                    "no pool copies the template '" + key + "', which " + type + " (at " +
                        user.component->at.ToString() + ") takes copies of");
    }
}

void LPoolManager::Awake() {
    std::map<std::string, Entry>& dic = Directory();
    // Drops the entries of an earlier manager, so keys lead to the pools of the one that woke
    // last.
    dic.clear();
    Scene& scene = gameObject()->scene();
    Canvas* worldCanvas = nullptr;
    Canvas* screenCanvas = nullptr;
    // The first canvas of each kind is kept, and later ones are ignored.
    for (Canvas* canvas : scene.FindObjectsOfType<Canvas>(true)) {
        if (!worldCanvas && canvas->renderMode == Canvas::RenderMode::WorldSpace)
            worldCanvas = canvas;
        if (!screenCanvas && (canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
                              canvas->renderMode == Canvas::RenderMode::ScreenSpaceCamera))
            screenCanvas = canvas;
    }
    for (size_t i = 0; i < pools.size(); ++i) {
        Pool& pool = pools[i];
        if (!pool.Template())
            throw std::logic_error("LPoolManager: pool " + std::to_string(i) + " has no template");
        const std::string& key = pool.Template()->name;
        // Names must be unique because the name is the whole key. The entry stores the manager and
        // an index rather than a pointer to the pool, so it stays valid if the vector moves its
        // elements; the order of the pools must not change afterwards.
        if (!dic.emplace(key, Entry{this, i}).second)
            throw std::invalid_argument("LPoolManager: two pools copy the template " + key);
        // Pools of the other types stay under the manager itself.
        Transform* home = transform();
        if (pool.poolType == PoolType::UI) {
            if (!worldCanvas)
                throw std::logic_error("LPoolManager: pool " + key + " needs a world-space canvas");
            home = worldCanvas->transform();
        } else if (pool.poolType == PoolType::ScreenUI) {
            if (!screenCanvas)
                throw std::logic_error("LPoolManager: pool " + key + " needs a screen canvas");
            home = screenCanvas->transform();
        }
        // A template named Customer gets a container named PoolCustomer. It is placed under its
        // parent before Initialize receives it.
        GameObject* container = scene.CreateObject("Pool" + key);
        container->transform()->SetParent(home, true);
        pool.Initialize(container->transform());
    }
}

Pool& LPoolManager::PoolOf(const std::string& key) {
    const std::map<std::string, Entry>& dic = Directory();
    auto found = dic.find(key);
    // An entry whose manager has been destroyed counts as no pool at all, so the caller gets the
    // same exception as for an unknown key.
    if (found == dic.end() || !found->second.owner)
        throw std::out_of_range("LPoolManager has no pool for the key \"" + key + "\"");
    return found->second.owner->pools.at(found->second.index);
}

// The four overloads differ only in how much of the copy's placement they pass on; the lookup, and
// the exception for a missing key, are the same.
GameObject* LPoolManager::Release(const std::string& key) { return PoolOf(key).PreparedObject(); }

GameObject* LPoolManager::Release(const std::string& key, const glm::vec3& position) {
    return PoolOf(key).PreparedObject(position);
}

GameObject* LPoolManager::Release(const std::string& key, const glm::vec3& position,
                                  const glm::quat& rotation) {
    return PoolOf(key).PreparedObject(position, rotation);
}

GameObject* LPoolManager::Release(const std::string& key, const glm::vec3& position,
                                  const glm::quat& rotation, const glm::vec3& localScale) {
    return PoolOf(key).PreparedObject(position, rotation, localScale);
}

void LPoolManager::DestroyAll() {
    for (auto& [key, entry] : Directory())
        if (entry.owner) entry.owner->pools.at(entry.index).DesAll();
}
