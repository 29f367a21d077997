// NavFlatField stands in for Recast's own marking, erosion, distance field and watershed regions
// on floors that never lie over one another; the mesh is only Recast's if every span comes out
// the same. Random shop-like layouts are built both ways from the same cells and settings.

#include "platform/nav/NavFlatField.h"

#include <gtest/gtest.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshConfig.h"

namespace {

using Quad = std::array<glm::vec3, 4>;

Quad Rectangle(float x0, float z0, float x1, float z1, float y) {
    return {glm::vec3(x0, y, z0), glm::vec3(x0, y, z1), glm::vec3(x1, y, z1), glm::vec3(x1, y, z0)};
}

struct Layout {
    std::vector<Quad> floors;
    std::vector<NavFootprint> boxes;
};

// One floor, or a second at the same height beside it (overlapping it a little, touching it or
// a gap away), off the grid's alignment; boxes turned about y, some reaching the floor, some
// sunk into it, some over an agent's head.
Layout RandomLayout(uint32_t seed, int floorCount, int boxCount) {
    std::mt19937 random(seed);
    const auto Uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    Layout layout;
    const float y = Uniform(-0.5f, 1.5f);
    const float x0 = Uniform(-3, 3), z0 = Uniform(-3, 3);
    const float x1 = x0 + Uniform(4, 16), z1 = z0 + Uniform(4, 24);
    layout.floors.push_back(Rectangle(x0, z0, x1, z1, y));
    glm::vec2 lo(x0, z0), hi(x1, z1);
    if (floorCount == 2) {
        const float bx0 = x1 - Uniform(-0.3f, 0.4f);
        const float bz0 = z0 + Uniform(-4, 4);
        const float bx1 = bx0 + Uniform(3, 10), bz1 = bz0 + Uniform(3, 20);
        layout.floors.push_back(Rectangle(bx0, bz0, bx1, bz1, y));
        lo = glm::min(lo, glm::vec2(bx0, bz0));
        hi = glm::max(hi, glm::vec2(bx1, bz1));
    }
    for (int i = 0; i < boxCount; ++i) {
        NavFootprint box;
        box.halfExtents = {Uniform(0.05f, 1.5f), Uniform(0.1f, 1.0f), Uniform(0.05f, 1.5f)};
        box.center = {Uniform(lo.x - 1, hi.x + 1), y + box.halfExtents.y + Uniform(-0.5f, 3.0f),
                      Uniform(lo.y - 1, hi.y + 1)};
        box.rotation = glm::angleAxis(Uniform(0, 6.2832f), glm::vec3(0, 1, 0));
        layout.boxes.push_back(box);
    }
    return layout;
}

// Where two compact heightfields of one grid differ, span for span: for each field, how many
// spans and the first of them (an area that differs shows as its cause, not as the distances
// and regions that follow from it).
std::string Differences(const rcCompactHeightfield& expected, const rcCompactHeightfield& actual,
                        const NavFlatField& flat) {
    constexpr std::array<const char*, 8> kFields = {
        "span count", "first span", "y", "headroom", "links", "area", "distance", "region"};
    std::array<int, kFields.size()> counts{};
    std::array<std::string, kFields.size()> firsts;
    const auto Compare = [&](size_t field, int x, int z, int want, int got) {
        if (want == got || counts[field]++ > 0) return;
        firsts[field] = "(" + std::to_string(x) + ", " + std::to_string(z) + ") Recast " +
                        std::to_string(want) + ", flat " + std::to_string(got);
    };
    for (int z = 0; z < expected.height; ++z) {
        for (int x = 0; x < expected.width; ++x) {
            const rcCompactCell& want = expected.cells[x + z * expected.width];
            const rcCompactCell& got = actual.cells[x + z * actual.width];
            Compare(0, x, z, static_cast<int>(want.count), static_cast<int>(got.count));
            // An empty cell's index means nothing (Recast leaves it 0).
            if (want.count != 1 || got.count != 1) continue;
            Compare(1, x, z, static_cast<int>(want.index), static_cast<int>(got.index));
            const rcCompactSpan& a = expected.spans[want.index];
            const rcCompactSpan& b = actual.spans[got.index];
            Compare(2, x, z, a.y, b.y);
            Compare(3, x, z, static_cast<int>(a.h), static_cast<int>(b.h));
            Compare(4, x, z, static_cast<int>(a.con), static_cast<int>(b.con));
            Compare(5, x, z, expected.areas[want.index], actual.areas[got.index]);
            Compare(6, x, z, expected.dist[want.index], flat.Distance(x, z));
            Compare(7, x, z, a.reg, b.reg);
        }
    }
    std::ostringstream out;
    for (size_t field = 0; field < kFields.size(); ++field)
        if (counts[field] > 0)
            out << kFields[field] << ": " << counts[field] << " spans, first at " << firsts[field]
                << "\n";
    return out.str();
}

struct FlatFieldCase {
    int floors;
    float agentRadius;
};

void PrintTo(const FlatFieldCase& c, std::ostream* out) {
    *out << c.floors << " floor(s), agent radius " << c.agentRadius;
}

class NavFlatFieldMatchesRecast : public ::testing::TestWithParam<FlatFieldCase> {};

TEST_P(NavFlatFieldMatchesRecast, SpanForSpanOnRandomLayouts) {
    constexpr uint32_t kSeeds = 12;
    NavMeshSettings settings;
    settings.agentRadius = GetParam().agentRadius;
    int mostRegions = 0;
    for (uint32_t seed = 0; seed < kSeeds; ++seed) {
        const int boxCount = static_cast<int>(seed * 40 / (kSeeds - 1));
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(boxCount) + " boxes");
        const Layout layout = RandomLayout(seed, GetParam().floors, boxCount);
        rcConfig cfg{};
        float heightBias = 0;
        ASSERT_TRUE(MakeNavMeshConfig(settings, layout.floors, cfg, heightBias));
        const std::vector<NavObstacleOutline> obstacles = NavObstacleOutlines(layout.boxes);

        rcContext context(false);
        RecastPtr<rcCompactHeightfield> expected =
            BuildLayeredNavField(context, layout.floors, obstacles, cfg, settings.agentHeight);
        ASSERT_TRUE(expected);
        ASSERT_TRUE(rcBuildRegions(&context, *expected, 0, cfg.minRegionArea, cfg.mergeRegionArea));

        NavFlatField flat;
        ASSERT_TRUE(flat.Fill(layout.floors, cfg));
        for (const NavObstacleOutline& obstacle : obstacles)
            flat.MarkObstacle(obstacle, settings.agentHeight);
        flat.Erode(cfg.walkableRadius);
        flat.BuildDistanceField();
        ASSERT_TRUE(flat.BuildRegions(cfg.minRegionArea, cfg.mergeRegionArea));
        RecastPtr<rcCompactHeightfield> actual = flat.ToCompact();
        ASSERT_TRUE(actual);

        ASSERT_EQ(actual->width, expected->width);
        ASSERT_EQ(actual->height, expected->height);
        EXPECT_EQ(flat.SpanCount(), expected->spanCount);
        EXPECT_EQ(actual->spanCount, expected->spanCount);
        EXPECT_EQ(actual->maxDistance, expected->maxDistance);
        EXPECT_EQ(actual->maxRegions, expected->maxRegions);
        EXPECT_EQ(Differences(*expected, *actual, flat), "");
        mostRegions = std::max(mostRegions, static_cast<int>(expected->maxRegions));
    }
    // The layouts must reach the watershed's seeding, expanding and merging, not one region.
    EXPECT_GT(mostRegions, 5);
}

INSTANTIATE_TEST_SUITE_P(Table, NavFlatFieldMatchesRecast,
                         ::testing::Values(FlatFieldCase{1, 0.3f}, FlatFieldCase{1, 0.6f},
                                           FlatFieldCase{2, 0.3f}, FlatFieldCase{2, 0.6f}));

// A floor over another (a gallery with headroom under it) is for Recast's layered route: the
// flat grid holds one floor a cell and must say so rather than keep either.
TEST(NavFlatField, RefusesAFloorOverAnother) {
    const std::vector<Quad> floors = {Rectangle(0, 0, 10, 10, 0), Rectangle(2, 2, 6, 6, 2.5f)};
    rcConfig cfg{};
    float heightBias = 0;
    ASSERT_TRUE(MakeNavMeshConfig(NavMeshSettings{}, floors, cfg, heightBias));
    NavFlatField flat;
    EXPECT_FALSE(flat.Fill(floors, cfg));
    EXPECT_TRUE(flat.Fill({floors[0]}, cfg));
}

}  // namespace
