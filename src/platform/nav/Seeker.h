#pragma once
// An agent's path requester: asks the navigation for a path and hands the answer to the agent's
// follower (an AIPath on the same object) and to the callback given with the request.
//
// The answer never comes inside the request: it comes at step 3 of a later frame, and never
// before this seeker's first-frame step, so an agent made this frame may ask at once and have
// its own first-frame set-up done before its callback runs.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/nav/Path.h"

class Seeker final : public Behaviour {
public:
    using OnPathDelegate = std::function<void(const Path&)>;

    void Start() override;      // from now on this seeker's answers may be delivered
    void OnDisable() override;  // a switched-off or deactivated seeker drops its request

    // Asks for a path from `start` to `end` (world points). A request made while an earlier one
    // is unanswered replaces it: the earlier callback never runs. A seeker that is not active
    // and enabled asks nothing. If the seeker is destroyed first, nothing is delivered.
    void StartPath(const glm::vec3& start, const glm::vec3& end, OnPathDelegate callback = {});
    void CancelCurrentPathRequest();
    // No request is waiting for its answer.
    bool IsDone() const { return pendingRequest == 0; }

private:
    friend class Navigation;
    bool ReadyForDelivery(uint64_t request) const;
    void Deliver(const Path& path);

    bool hasStarted = false;
    uint64_t pendingRequest = 0;  // 0: none
    uint64_t lastRequest = 0;
    glm::vec3 pendingStart{0.0f};
    glm::vec3 pendingEnd{0.0f};
    OnPathDelegate pendingCallback;
};
