#pragma once
// A transform and every parent above it, up to a given ancestor or the root, each with its
// placement version, as they were when taken: while they all hold, the transform's placement in
// that ancestor's space (or the world) is what it was. Kept by address, never followed: an object
// made later in a freed one's memory starts from a newer version.

#include <array>
#include <cstdint>

#include "platform/core/Transform.h"

class PlacementChain {
public:
    // From `t` up to, not including, `end`; null: up to the root.
    void Take(const Transform* t, const Transform* end = nullptr);
    // Here rather than out of line: it is asked several times a frame for every customer.
    bool Holds(const Transform* t, const Transform* end = nullptr) const {
        if (!taken) return false;
        const Transform* at = t;
        for (uint32_t i = 0; i < length; ++i, at = at->parent())
            if (at != links[i].at || at->placementVersion() != links[i].version) return false;
        return at == end;
    }

private:
    struct Link {
        const Transform* at = nullptr;
        uint64_t version = 0;
    };
    static constexpr uint32_t kDeepest = 8;
    uint32_t length = 0;
    // False: nothing taken yet, a chain deeper than kDeepest, or `end` not above the transform.
    bool taken = false;
    std::array<Link, kDeepest> links{};  // nearest first, so that a short chain reads one line
};
