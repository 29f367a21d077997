/*
 * Words the scene-check errors for SingletonManager<T>. The functions sit outside the template, so
 * its header gets by with forward declarations of SceneCheck and SceneComponent.
 */
#include "framework/SingletonManager.h"

#include "platform/content/ContentLibrary.h"
#include "platform/content/FieldTable.h"

void singleton_detail::CheckOne(SceneCheck& scene, const SceneComponent& self) {
    scene.OnlyOne(self, "the second removes the first and the game is left with none");
}

void singleton_detail::CheckNeeded(SceneCheck& scene, const SceneComponent& user,
                                   const std::string& type, const std::string& what) {
    // One component of the type is enough to pass.
    if (scene.Find(type).empty())
        scene.Error(
            user, "",
            "the scene has no " + type + ", which " + user.component->type + " needs " + what);
}
