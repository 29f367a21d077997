#pragma once
// The camera that draws the interface: the ways between its screen and the shop's world, and a
// pooled object dropped from an interface element down onto the shop floor.

#include <glm/glm.hpp>
#include <string>

#include "framework/SingletonManager.h"
#include "platform/core/Ref.h"

class Camera;
class Transform;
template <class C>
class FieldTableBuilder;

class UICameraController final : public SingletonManager<UICameraController> {
public:
    Ref<Camera> UICamera;  // the camera on the same object, taken at the creation step

    static void Reflect(FieldTableBuilder<UICameraController>& fields);

    void Awake() override;

    // Where the main camera sees, 1 unit in front of it, the screen point at which UICamera
    // draws `position`. Needs both cameras.
    glm::vec3 CanvasInUICameraToWorldPointInMainCamera(const glm::vec3& position) const;
    // The screen point (with its depth) at which the main camera draws `worldPos`, taken back
    // into the world by UICamera. Needs both cameras.
    glm::vec3 CanvasInUICameraToWorldPointInMainCameraWithOutZ(const glm::vec3& worldPos) const;

    // Takes an object of pool `PName` where the interface element `UITransform` is drawn (1 unit
    // in front of the main camera) and flies it in `speed` seconds along a quadratic curve to
    // `target`; its control point lies halfway, moved by up to ±offset.x in x and ±offset.y
    // in z. On landing the object goes back to its pool and a light vibration plays.
    void DropDownFromUI(const std::string& PName, Transform* UITransform, const glm::vec3& target,
                        glm::vec2 offset, float speed);
};
