/*
 * Gathers the scene's enabled surfaces and obstacle sources into one mesh input, and answers
 * queued path requests from the resulting mesh. A request enters through Enqueue; DeliverResults
 * drops it, keeps it waiting or marks it due, then searches a path for the due ones and hands it
 * to their seekers. The scanned flag lets the first search or delivery trigger the scan by itself.
 */
#include "platform/nav/Navigation.h"

#include <memory>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavObstacleSource.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Seeker.h"

Navigation& Navigation::Get() {
    Engine& engine = Engine::Current();
    if (Navigation* existing = engine.Service<Navigation>()) return *existing;
    return static_cast<Navigation&>(*engine.AddService(std::make_unique<Navigation>()));
}

void Navigation::Scan() {
    const Scene& scene = Engine::Current().scene;
    NavMeshInput input;
    int obstacleLayers = 0;
    bool first = true;
    for (const NavSurface* surface : scene.FindObjectsOfType<NavSurface>()) {
        if (!surface->enabled()) continue;
        // The first enabled surface found sets the agent radius and obstacle layers for the whole
        // mesh; later ones add only their corners.
        if (first) {
            input.settings.agentRadius = surface->agentRadius;
            obstacleLayers = surface->obstacleLayers;
            first = false;
        }
        input.floors.push_back(surface->WorldCorners());
    }
    for (const NavObstacleSource* source : scene.FindObjectsOfType<NavObstacleSource>()) {
        const auto* component = dynamic_cast<const Component*>(source);
        const int layer = component->gameObject()->layer;
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // or more is undefined. With a mask of 5 (binary 101), layers 0 and 2 pass and layer 1 is
        // skipped.
        if (layer < 0 || layer >= 32 || !((static_cast<unsigned>(obstacleLayers) >> layer) & 1u))
            continue;
        if (!source->NavObstacleEnabled()) continue;
        source->AppendNavFootprints(input.obstacles);
    }
    // Set even when the update fails, so later searches do not repeat the build; another attempt
    // needs an explicit Scan.
    scanned = true;
    if (!navMesh.Update(input) && !input.floors.empty())
        Log::Write("Navigation: the walkable floor could not be built; no path will be found");
}

Path Navigation::FindPath(const glm::vec3& start, const glm::vec3& end) {
    if (!scanned) Scan();
    return navMesh.FindPath(start, end);
}

glm::vec3 Navigation::MoveAlongFloor(const glm::vec3& from, const glm::vec3& to) const {
    return scanned ? navMesh.MoveAlongFloor(from, to) : to;
}

void Navigation::Enqueue(Seeker* seeker, uint64_t request) {
    queue.push_back({seeker, request, Engine::Current().clock.frameCount});
}

void Navigation::DeliverResults() {
    if (queue.empty()) return;
    const uint64_t frame = Engine::Current().clock.frameCount;
    due.clear();
    // After the swap of the previous round this still holds that round's old queue entries.
    waiting.clear();
    for (Request& entry : queue) {
        const Seeker* seeker = entry.seeker.get();
        if (!seeker || seeker->pendingRequest != entry.request)
            continue;  // gone, replaced or cancelled
        (entry.frame < frame && seeker->ReadyForDelivery(entry.request) ? due : waiting)
            .push_back(std::move(entry));
    }
    // Callbacks may ask again; those requests join the queue for a later frame.
    std::swap(queue, waiting);
    if (due.empty()) return;
    if (!scanned) Scan();
    for (const Request& entry : due) {
        Seeker* seeker = entry.seeker.get();
        // An earlier callback of this round may have destroyed, disabled or re-aimed it.
        if (!seeker || !seeker->ReadyForDelivery(entry.request)) continue;
        seeker->Deliver(navMesh.FindPath(seeker->pendingStart, seeker->pendingEnd));
    }
}
