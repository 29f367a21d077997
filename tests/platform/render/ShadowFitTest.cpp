// The sun's shadow map holds what the camera shows, and moves only in whole texels while the
// camera pans, so that the edges of shadows do not crawl.

#include "platform/render/ShadowFit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Normalised, so dot products with it are distances along the sun's direction; y is positive, so a
// higher point lies nearer the sun.
const glm::vec3 kToLight = glm::normalize(glm::vec3(0.3f, 1.0f, -0.6f));
constexpr int kTexels = 1024;

// The box grows from two opposite corners to x -6..6, y -0.5..3, z -10..14, which is wider and
// longer than the view in ViewAround.
Bounds Shop() {
    Bounds shop;
    shop.Add({-6, -0.5f, -10});
    shop.Add({6, 3, 14});
    return shop;
}

// A camera's view on the floor and at the casters' top: a rectangle around `centre`.
std::array<glm::vec3, 8> ViewAround(glm::vec3 centre) {
    std::array<glm::vec3, 8> seen;
    // The bits of i pick the corner: bit 0 the side in x, bit 1 in z, bit 2 the floor or the top.
    // So i = 5 gives centre + (4.5, 3, -9).
    for (int i = 0; i < 8; ++i)
        seen[i] = centre + glm::vec3(i & 1 ? 4.5f : -4.5f, i & 4 ? 3.0f : -0.5f, i & 2 ? 9 : -9);
    return seen;
}

// Drops w without dividing by it, which holds only while the matrix is affine, as for a sun's
// parallel rays.
glm::vec3 OnMap(const glm::mat4& toMap, glm::vec3 world) {
    return glm::vec3(toMap * glm::vec4(world, 1.0f));
}

TEST(ShadowFit, HoldsEveryPointTheCameraShowsAndEveryCasterInDepth) {
    const Bounds shop = Shop();
    const auto seen = ViewAround({0, 0, 2});
    const glm::mat4 toMap = ShadowFit::WorldToMap(kToLight, shop, seen, kTexels);
    for (const glm::vec3& point : seen) {
        const glm::vec3 at = OnMap(toMap, point);
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, 1.0f);
        EXPECT_GE(at.y, 0.0f);
        EXPECT_LE(at.y, 1.0f);
    }
    // Only depth is checked here: a corner of the shop may fall outside the map sideways, but a
    // caster cut off in depth would lose its shadow. Strict bounds keep the corners off both ends
    // of the range.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{i & 1 ? shop.max.x : shop.min.x, i & 2 ? shop.max.y : shop.min.y,
                               i & 4 ? shop.max.z : shop.min.z};
        const float depth = OnMap(toMap, corner).z;
        EXPECT_GT(depth, 0.0f);
        EXPECT_LT(depth, 1.0f);
    }
    // Nearer the sun is nearer 0.
    EXPECT_LT(OnMap(toMap, {0, 3, 2}).z, OnMap(toMap, {0, 0, 2}).z);
}

TEST(ShadowFit, SpendsTheMapOnTheViewRatherThanTheWholeShop) {
    const auto seen = ViewAround({0, 0, 2});
    const glm::mat4 fitted = ShadowFit::WorldToMap(kToLight, Shop(), seen, kTexels);
    // With no view points given, the map is fitted to the shop alone, which serves as the
    // yardstick.
    const glm::mat4 whole = ShadowFit::WorldToMap(kToLight, Shop(), {}, kTexels);
    const glm::vec3 a{-4, 0, 2}, b{4, 0, 2};
    EXPECT_GT(glm::length(OnMap(fitted, a) - OnMap(fitted, b)),
              1.1f * glm::length(OnMap(whole, a) - OnMap(whole, b)));
}

TEST(ShadowFit, PanningMovesTheMapInWholeTexels) {
    const glm::mat4 before =
        ShadowFit::WorldToMap(kToLight, Shop(), ViewAround({0, 0, 2}), kTexels);
    for (const float pan : {0.013f, 0.27f, 0.5f, 1.31f}) {
        const glm::mat4 after =
            ShadowFit::WorldToMap(kToLight, Shop(), ViewAround({pan, 0, 2 + pan}), kTexels);
        const glm::vec3 point{1.234f, 0, 5.678f};
        // The same world point is taken through both matrices, and the difference is scaled from
        // the map's 0..1 to texels: a shift of 3/1024 becomes 3. A fraction left over would mean
        // that shadow edges land differently on the texel grid after a pan.
        const glm::vec2 shift = (glm::vec2(OnMap(after, point)) - glm::vec2(OnMap(before, point))) *
                                static_cast<float>(kTexels);
        EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f) << "pan " << pan;
        EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f) << "pan " << pan;
    }
}

}  // namespace
