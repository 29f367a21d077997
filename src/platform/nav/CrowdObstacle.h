#pragma once
// A standing body that walkers go round (a barber at his station) while it is active and
// enabled. It never moves by itself; walkers see where its object stands at each step.

#include "platform/core/Behaviour.h"
#include "platform/nav/CrowdBody.h"

template <class C>
class FieldTableBuilder;
class NavCrowd;

class CrowdObstacle final : public Behaviour, public CrowdBody {
public:
    float radius = 0.3f;  // units

    static void Reflect(FieldTableBuilder<CrowdObstacle>& fields);

    void Awake() override;
    void OnDestroy() override;

    bool InCrowd() const override { return isActiveAndEnabled(); }
    const Transform& CrowdTransform() const override;
    float CrowdRadius() const override { return radius; }
    glm::vec3 CrowdVelocity() const override { return glm::vec3(0.0f); }
    bool CrowdGivesWay() const override { return true; }  // a barber steps aside

private:
    NavCrowd* crowd = nullptr;
};
