#pragma once
// Swells its object's scale out and back without end while it is active.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

template <class C>
class FieldTableBuilder;

class SlowScale final : public Behaviour {
public:
    glm::vec3 endScale{1.0f};
    float time = 1;  // seconds out; the way back takes 0.1 s less

    static void Reflect(FieldTableBuilder<SlowScale>& fields);

    // Restarts the swell from scale (1, 1, 1): the object's rest scale must be 1.
    void OnEnable() override;

private:
    Routine Swell();

    glm::vec3 startLocalScale{1.0f};
    Tween leg;  // the leg in flight, ended when the swell restarts
};
