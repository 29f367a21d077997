#pragma once
// A fingertip covers far more of the screen than the point a tap reports. When the tap's ray
// misses every customer, the player still meant the waiting customer drawn under or right beside
// the finger: the one whose body lies nearest the tap, within a finger's width.

#include <glm/glm.hpp>
#include <span>

class Camera;
class CustomerController;
struct WorldShape;

class FingerSearch {
public:
    // A finger's width in pixels on the current screen: 40 at 540x960, in proportion to the
    // screen's shorter side.
    static float FingerWidth();
    // Pixels from the screen point `tap` to where `camera` draws the round shape (a sphere or a
    // capsule) `shape`; 0 on or inside its outline.
    static float ScreenDistance(const Camera& camera, glm::vec2 tap, const WorldShape& shape);
    // Of `customers`, the one that can be served now whose collider is drawn nearest to `tap`,
    // no farther than a finger's width; null when there is none.
    static CustomerController* NearestWaiting(const Camera& camera, glm::vec2 tap,
                                              std::span<CustomerController* const> customers);
};
