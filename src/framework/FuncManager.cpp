/*
 * Collects the function managers beneath this object on Awake and files them by class name for
 * GetManager. Until that Awake has run, a lookup throws, so other behaviours must not ask earlier.
 * The scene checks report the same conditions ahead of a run.
 */
#include "framework/FuncManager.h"

#include "framework/NameCode.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void FuncManager::Awake() {
    instance = this;
    // The order matters: SaveToDict files what GetManagers has just listed.
    GetManagers();
    SaveToDict();
}

void FuncManager::GetManagers() {
    managers.clear();
    for (BaseFuncManager* manager : gameObject()->GetComponentsInChildren<BaseFuncManager>(true))
        managers.emplace_back(manager);
}

void FuncManager::SaveToDict() {
    managerDict.clear();
    for (const Ref<BaseFuncManager>& manager : managers) {
        // The name is that of the manager's own class, so asking GetManager for a base class does
        // not find it.
        const std::string& name = manager->TypeName();
        if (!managerDict.emplace(name, manager).second)
            throw std::invalid_argument("FuncManager: a function manager of type " + name +
                                        " is filed already");
    }
}

void FuncManager::Reflect(FieldTableBuilder<FuncManager>& fields) {
    fields.State("managers", &FuncManager::managers);
}

// A second FuncManager would overwrite the instance in its Awake, and a second manager of one
// class would make SaveToDict throw.
void FuncManager::CheckScene(SceneCheck& scene, const SceneComponent& self) {
    scene.OnlyOne(
        self, "it takes the registry's place and the function managers beneath the first are lost");
    scene.OneOfEachClass(scene.FindKind<BaseFuncManager>(self.object), "beneath the FuncManager",
                         "it files one of each class");
}

void FuncManager::CheckFiled(SceneCheck& scene, const SceneComponent& user,
                             const std::string& type) {
    if (!scene.AnyBeneath(TypeNameOf<FuncManager>(), type))
        scene.Error(user, "",
                    user.component->type + " takes the " + type +
                        " from the FuncManager, and no FuncManager has one beneath it");
}

void FuncManager::ResetLevel() { Engine::Current().settings().SetInt(NameCode::LevelNum, 1); }
