/*
 * Converts points between the UI camera's view and the main camera's by way of screen coordinates,
 * and drops pooled objects from interface elements into the world. Awake must have taken UICamera
 * before either conversion is called. DropDownFromUI converts the element's position to a start
 * point, bends a path from there to the target and hands it to a tween, whose completion switches
 * the object off.
 */
#include "ui/UICameraController.h"

#include <stdexcept>
#include <vector>

#include "economy/LPoolManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "tools/Bezier.h"
#include "ui/VibratorManager.h"

namespace {

// Turns a missing camera into a logic_error that names it, so the conversions can chain calls on
// the returned reference.
const Camera& Required(const Camera* camera, const char* which) {
    if (!camera) throw std::logic_error(std::string("UICameraController: no ") + which);
    return *camera;
}

}  // namespace

void UICameraController::Reflect(FieldTableBuilder<UICameraController>& fields) {
    fields.State("UICamera", &UICameraController::UICamera);
}

void UICameraController::Awake() {
    SingletonManager<UICameraController>::Awake();
    UICamera = GetComponent<Camera>();
}

glm::vec3 UICameraController::CanvasInUICameraToWorldPointInMainCamera(
    const glm::vec3& position) const {
    glm::vec3 screen = Required(UICamera.get(), "UI camera").WorldToScreenPoint(position);
    // Replaces the depth measured from the UI camera, which means nothing to the main camera, with
    // a distance of 1 in front of it.
    screen.z = 1;
    return Required(Camera::main(), "main camera").ScreenToWorldPoint(screen);
}

glm::vec3 UICameraController::CanvasInUICameraToWorldPointInMainCameraWithOutZ(
    const glm::vec3& worldPos) const {
    const glm::vec3 screen = Required(Camera::main(), "main camera").WorldToScreenPoint(worldPos);
    return Required(UICamera.get(), "UI camera").ScreenToWorldPoint(screen);
}

void UICameraController::DropDownFromUI(const std::string& PName, Transform* UITransform,
                                        const glm::vec3& target, glm::vec2 offset, float speed) {
    // Checked before the pool is asked, so a missing element takes no object out of it.
    if (!UITransform) throw MissingReferenceError();
    // From where the element is drawn, 1 unit in front of the main camera: the conversion from
    // the main camera to the UI camera would put the start somewhere in the UI's pixel space.
    const glm::vec3 start = CanvasInUICameraToWorldPointInMainCamera(UITransform->position());
    GameObject* dropped = LPoolManager::Release(PName, start);
    // From (0, 10, 0) to (4, 0, 2) the midpoint is (2, 5, 1); an offset of (1, 1) then puts x
    // between 1 and 3 and z between 0 and 2, with y left at 5.
    glm::vec3 control = (target + start) * 0.5f;
    control.x += Random::Range(-offset.x, offset.x);
    control.z += Random::Range(-offset.y, offset.y);
    const std::vector<glm::vec3> path = Bezier::Bezier2Path(start, control, target);
    Ref<GameObject> landing = dropped;
    // The callback holds a Ref and tests it, as the object may be gone by the time it lands; the
    // vibration plays either way.
    Tweens::Path(dropped->transform(), path, speed).OnComplete([landing] {
        if (GameObject* object = landing.get()) object->SetActive(false);
        VibratorManager::Trigger(0);
    });
}
