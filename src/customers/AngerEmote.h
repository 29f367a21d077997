#pragma once
// The red "!" over an angry customer's head: it pops in when the customer turns angry, throbs,
// and faces the camera like the bubble beside it.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/render/CameraFacing.h"

template <class C>
class FieldTableBuilder;

class AngerEmote final : public Behaviour {
public:
    float throbScale = 1.2f;  // the size it swells to, times its size in the content
    float throbTime = 0.35f;  // seconds of each swell

    static void Reflect(FieldTableBuilder<AngerEmote>& fields);

    // Reads its size in the content.
    void Awake() override;
    // Pops in from nothing, then throbs for as long as it is shown.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    glm::vec3 restScale{1.0f};
    CameraFacing facing;
};
