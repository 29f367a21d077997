/*
 * Records a transform's chain nearest first, marking it usable only if the walk ends exactly at
 * `end`.
 */
#include "platform/render/PlacementChain.h"

void PlacementChain::Take(const Transform* t, const Transform* end) {
    length = 0;
    taken = false;
    const Transform* at = t;
    for (; at && at != end; at = at->parent()) {
        if (length == kDeepest) return;
        links[length++] = {at, at->placementVersion()};
    }
    taken = at == end;
}
