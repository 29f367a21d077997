#pragma once
// The first launch's hint of a finger that traces a looping curve until the player's first press,
// which takes the whole hint (the finger's parent) away for good.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

template <class C>
class FieldTableBuilder;

class FingerTips final : public Behaviour {
public:
    // Local positions of the parent's children in child order (the finger among them), filled
    // on the first frame after whatever the content lists; the first nine shape the curve.
    std::vector<glm::vec3> vector3s;

    static void Reflect(FieldTableBuilder<FingerTips>& fields);

    void OnEnable() override;  // Hide() at once unless the first launch is played
    void Start() override;     // gathers the points, then Move()
    void Update() override;    // Hide() on a press of pointer button 0

    // Loops the finger without end through four quadratic curves, (p0, p1, p2) … (p6, p7, p8),
    // 0.8 s each at an even pace. Fewer than nine points: nothing moves.
    void Move();
    // Deactivates the parent object, the whole hint.
    void Hide();

private:
    Sequence trace;
};
