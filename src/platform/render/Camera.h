#pragma once
// A camera: orthographic or perspective lens, clip planes and a viewport, and the conversions
// between world points and screen points (pixels, origin at the bottom left).

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};  // unit length

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the viewport's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    glm::vec4 rect{0, 0, 1, 1};  // viewport: x, y, width, height as parts of the screen
    float depth = 0;

    ~Camera() override;

    static void Reflect(FieldTableBuilder<Camera>& fields);

    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera on an active object tagged "MainCamera" in the running engine's scene,
    // or null. Asked many times a frame (everything that faces the camera), so it reads a list
    // of the enabled cameras rather than walking the scene.
    static Camera* main();

    float aspect() const;
    // x, y in pixels; z is the distance in front of the camera along its forward.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // x, y in pixels; z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // Camera space to clip space for GL (camera looks along +z; depth -1..1).
    glm::mat4 projectionMatrix() const;
    // World to camera space (position and rotation only; a camera's scale is ignored).
    glm::mat4 worldToCameraMatrix() const;

private:
    glm::vec2 ViewportSize() const;
    glm::vec2 ScreenToNdc(const glm::vec2& screen) const;
};
