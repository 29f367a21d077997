#pragma once
// Walks its object in a straight line to its parent's origin at a steady speed, facing away from
// it; any scene object may carry one.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

template <class C>
class FieldTableBuilder;

class RandomMove final : public Behaviour {
public:
    float speed = 0.5f;  // units per second

    static void Reflect(FieldTableBuilder<RandomMove>& fields);

    void Update() override;
    glm::vec3 GetRandomPos() const { return glm::vec3(0); }

private:
    Tween tweener;
};
