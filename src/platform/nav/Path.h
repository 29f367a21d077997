#pragma once
// A computed walking path: the corner points an agent walks through in order, from the start it
// was asked for to the end (or, when the end cannot be reached, to the reachable point nearest it).

#include <glm/glm.hpp>
#include <vector>

struct Path {
    glm::vec3 requestedStart{0.0f};
    glm::vec3 requestedEnd{0.0f};
    // World points; the first is the start, the last the end of the walk. When the requested
    // points lie on the walkable floor they appear here unchanged, bit for bit.
    std::vector<glm::vec3> vectorPath;
    // No walkable floor near the start or the end (or none at all): vectorPath is empty.
    bool error = false;
    // The end is off the floor or cut off from the start: vectorPath ends at the reachable point
    // nearest to it.
    bool partial = false;
};
