#pragma once
// A manager that keeps state of the level in play or follows its progress. The level manager and
// the level's steps tell every one in the scene, in hierarchy order, so the levels need not know
// the shop's managers.

#include <string>
#include <vector>

#include "platform/core/Scene.h"

class Transform;

class LevelListener {
public:
    // A level change, before the next level loads: back to an empty shop.
    virtual void OnLevelChange() {}
    // The next level is in the scene.
    virtual void OnLevelLoaded() {}
    // A step of the level began: what it showed or hid may block walking, and `cameraTarget`
    // (null for none) is what it wants the camera to show.
    virtual void OnStepEntered(const Transform* /*cameraTarget*/) {}

    // Every listener of `scene`, those of inactive objects included, as the managers' slots are.
    static std::vector<LevelListener*> All(const Scene& scene) {
        return scene.FindObjectsOfType<LevelListener>(true);
    }

protected:
    ~LevelListener() = default;
};
