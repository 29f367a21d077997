#pragma once
// The shop's navigation: one mesh over the walkable floors (NavSurface) with the obstacles that
// were active at the last scan cut out, and the queue of seekers' path requests, answered at
// step 3 of the frame ("path results that are ready are delivered").
//
// Obstacles are every NavObstacleSource component on an object active in the hierarchy whose
// layer is in the obstacle layers (NavSurface::obstacleLayers) and that reports itself enabled:
// the explicit NavObstacle, and colliders once they implement the interface. Nothing changes
// until the next Scan(), which rebuilds only what changed (NavMesh::Update).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Path.h"

class Seeker;

class Navigation final : public FrameService {
public:
    // The running engine's navigation, added to it on first use.
    static Navigation& Get();

    // Rescans all graphs: brings the mesh to the surfaces and obstacles active now. Requests
    // still waiting are answered on the new mesh. Without a scan, the first delivery scans.
    void Scan();
    bool IsScanned() const { return scanned; }
    const NavMesh& mesh() const { return navMesh; }

    // A path at once, on the current mesh; agents ask through their Seeker instead.
    Path FindPath(const glm::vec3& start, const glm::vec3& end);
    // A short straight move on the current mesh (NavMesh::MoveAlongFloor); before the first scan,
    // `to` itself.
    glm::vec3 MoveAlongFloor(const glm::vec3& from, const glm::vec3& to) const;

    void DeliverResults() override;

private:
    friend class Seeker;
    void Enqueue(Seeker* seeker, uint64_t request);

    struct Request {
        Ref<Seeker> seeker;
        uint64_t request = 0;
        uint64_t frame = 0;  // the frame it was made in; answered in a later one
    };

    NavMesh navMesh;
    bool scanned = false;
    std::vector<Request> queue;  // in request order
    std::vector<Request> due;
    std::vector<Request> waiting;
};
