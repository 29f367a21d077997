#pragma once
// Making scene objects from content. The whole hierarchy is built and its fields resolved before
// anything runs; then the creation and activation steps of its active objects run inside the
// call, so a creation step may itself instantiate (a level manager loading its level).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/content/Template.h"

class GameObject;
class Transform;

// At the scene root, or under `parent` keeping the template's local placement.
GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Placed at a world position and rotation.
GameObject* Instantiate(const Template& source, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);
// Builds every root object of a scene file, in order; returns the roots.
std::vector<GameObject*> BuildScene(const Template& scene);
