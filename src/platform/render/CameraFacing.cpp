#include "platform/render/CameraFacing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/PlacementChain.h"

namespace {

// The turn to the main camera's forward that everything facing the player takes, worked out
// again only when the camera or something above it has changed.
struct MainTurn {
    PlacementChain eye;   // the camera's transform and its parents when the turn was checked
    bool usable = false;  // false: the forward is too short to turn to
    glm::vec3 forward{0.0f};
    glm::quat turn{1, 0, 0, 0};
    uint64_t serial = 0;  // grows with every change of the turn
};

bool SameBits(const glm::vec3& a, const glm::vec3& b) {  // -0 turns differently
    for (int axis = 0; axis < 3; ++axis) {
        uint32_t x, y;  // the browser build's library has no std::bit_cast yet
        std::memcpy(&x, &a[axis], sizeof x);
        std::memcpy(&y, &b[axis], sizeof y);
        if (x != y) return false;
    }
    return true;
}

const MainTurn& TurnOf(const Camera& camera) {
    static MainTurn main;
    const Transform* eye = camera.transform();
    if (main.eye.Holds(eye)) return main;
    main.eye.Take(eye);
    const glm::vec3 forward = eye->forward();
    main.usable = glm::length(forward) >= 1e-6f;
    if (main.usable && !SameBits(forward, main.forward)) {
        main.turn = MathUtil::LookRotation(forward);
        main.forward = forward;
        ++main.serial;
    }
    return main;
}

// The chains above the faced objects' parents, a few at a time: many objects share one (every
// customer's labels sit on a customer in the same pool), so one walk up it serves them all.
// Each chain taken again gets a new serial, unique over all of them.
uint64_t SerialAbove(const Transform* grandparent) {
    struct Shared {
        PlacementChain chain;
        uint64_t serial = 0;
    };
    static std::array<Shared, 4> shared;
    static size_t last = 0;  // the one found last, asked first: labels come customer by customer
    static uint64_t lastSerial = 0;
    if (shared[last].serial != 0 && shared[last].chain.Holds(grandparent))
        return shared[last].serial;
    for (size_t i = 0; i < shared.size(); ++i)
        if (shared[i].serial != 0 && shared[i].chain.Holds(grandparent)) {
            last = i;
            return shared[i].serial;
        }
    last = (last + 1) % shared.size();
    shared[last].chain.Take(grandparent);
    shared[last].serial = ++lastSerial;
    return shared[last].serial;
}

}  // namespace

void CameraFacing::Face(Transform& target) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const MainTurn& main = TurnOf(*camera);
    if (!main.usable) return;
    const Transform* up = target.parent();
    const uint64_t above = up ? SerialAbove(up->parent()) : 0;
    if (&target == faced && target.placementVersion() == facedVersion && main.serial == facedTurn &&
        up == parent && (!up || up->placementVersion() == parentVersion) && above == aboveParent)
        return;
    target.SetRotation(main.turn);
    faced = &target;
    facedVersion = target.placementVersion();
    facedTurn = main.serial;
    parent = up;
    parentVersion = up ? up->placementVersion() : 0;
    aboveParent = above;
}
