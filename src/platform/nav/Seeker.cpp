/*
 * Keeps one pending request per seeker, marked by a growing id, and hands its path to the follower
 * and the callback. StartPath queues the id with Navigation, which checks ReadyForDelivery before
 * calling Deliver. Cancelling only clears the id; the queue entry is dropped later, when the ids
 * no longer match.
 */
#include "platform/nav/Seeker.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/Navigation.h"

void Seeker::Start() { hasStarted = true; }

void Seeker::OnDisable() { CancelCurrentPathRequest(); }

void Seeker::StartPath(const glm::vec3& start, const glm::vec3& end, OnPathDelegate callback) {
    if (!isActiveAndEnabled()) return;
    pendingRequest = ++lastRequest;
    pendingStart = start;
    pendingEnd = end;
    pendingCallback = std::move(callback);
    Navigation::Get().Enqueue(this, pendingRequest);
}

void Seeker::CancelCurrentPathRequest() {
    pendingRequest = 0;
    pendingCallback = nullptr;
}

bool Seeker::ReadyForDelivery(uint64_t request) const {
    return pendingRequest == request && hasStarted && isActiveAndEnabled() &&
           !gameObject()->IsDestroyPending();
}

void Seeker::Deliver(const Path& path) {
    // Callback and id are cleared before anything runs, so a new StartPath made from the callback
    // is not wiped afterwards.
    OnPathDelegate callback = std::exchange(pendingCallback, nullptr);
    pendingRequest = 0;
    // The follower takes the path first, so a callback already sees it walking this path.
    if (AIPath* follower = GetComponent<AIPath>(); follower && follower->isActiveAndEnabled())
        Guarded(*follower, "SetPath", [follower, &path] { follower->SetPath(path); });
    if (callback) Guarded(*this, "path callback", [&callback, &path] { callback(path); });
}
