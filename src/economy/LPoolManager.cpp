#include "economy/LPoolManager.h"

#include <stdexcept>

#include "platform/FieldTraits.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

void LPoolManager::Reflect(FieldTableBuilder<LPoolManager>& fields) { fields.Field("pools", &LPoolManager::pools); }

void LPoolManager::Awake() {
    dic.clear();
    Scene& scene = gameObject()->scene();
    Canvas* worldCanvas = nullptr;
    Canvas* screenCanvas = nullptr;
    for (Canvas* canvas : scene.FindObjectsOfType<Canvas>(true)) {
        if (!worldCanvas && canvas->renderMode == Canvas::RenderMode::WorldSpace) worldCanvas = canvas;
        if (!screenCanvas && (canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
                              canvas->renderMode == Canvas::RenderMode::ScreenSpaceCamera))
            screenCanvas = canvas;
    }
    for (size_t i = 0; i < pools.size(); ++i) {
        Pool& pool = pools[i];
        if (!pool.Template()) throw std::logic_error("LPoolManager: pool " + std::to_string(i) + " has no template");
        const std::string& key = pool.Template()->name;
        if (!dic.emplace(key, Entry{this, i}).second)
            throw std::invalid_argument("LPoolManager: two pools copy the template " + key);
        Transform* home = transform();
        if (pool.poolType == PoolType::UI) {
            if (!worldCanvas) throw std::logic_error("LPoolManager: pool " + key + " needs a world-space canvas");
            home = worldCanvas->transform();
        } else if (pool.poolType == PoolType::ScreenUI) {
            if (!screenCanvas) throw std::logic_error("LPoolManager: pool " + key + " needs a screen canvas");
            home = screenCanvas->transform();
        }
        GameObject* container = scene.CreateObject("Pool" + key);
        container->transform()->SetParent(home, true);
        pool.Initialize(container->transform());
    }
}

Pool& LPoolManager::PoolOf(const std::string& key) {
    auto found = dic.find(key);
    if (found == dic.end() || !found->second.owner)
        throw std::out_of_range("LPoolManager has no pool for the key \"" + key + "\"");
    return found->second.owner->pools.at(found->second.index);
}

GameObject* LPoolManager::Release(const std::string& key) { return PoolOf(key).PreparedObject(); }

GameObject* LPoolManager::Release(const std::string& key, const glm::vec3& position) {
    return PoolOf(key).PreparedObject(position);
}

GameObject* LPoolManager::Release(const std::string& key, const glm::vec3& position, const glm::quat& rotation) {
    return PoolOf(key).PreparedObject(position, rotation);
}

GameObject* LPoolManager::Release(const std::string& key, const glm::vec3& position, const glm::quat& rotation,
                                  const glm::vec3& localScale) {
    return PoolOf(key).PreparedObject(position, rotation, localScale);
}

void LPoolManager::DestroyAll() {
    for (auto& [key, entry] : dic)
        if (entry.owner) entry.owner->pools.at(entry.index).DesAll();
}
