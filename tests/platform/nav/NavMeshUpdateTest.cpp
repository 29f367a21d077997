// A mesh kept up to date scan after scan must be the mesh built from nothing for the same floors
// and obstacles: the tile cache's boxes are rebuilt only in their tiles, walls and floors through
// a whole build, and whatever came and went before leaves no trace.

#include <gtest/gtest.h>

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/nav/NavMesh.h"

namespace {

// A box standing on the floor, `half` its half size seen from above.
NavFootprint Box(const glm::vec3& center, const glm::vec2& half, float yaw = 0) {
    return {
        center + glm::vec3(0, 0.5f, 0), {half.x, 0.5f, half.y}, MathUtil::EulerToQuat({0, yaw, 0})};
}

const NavFootprint kPillar = Box({-3, 0, 0}, {0.5f, 0.5f});
const NavFootprint kTurned = Box({3, 0, 3}, {0.8f, 0.3f}, 35);
const NavFootprint kOverTileCorner = Box({-0.4f, 0, -0.4f}, {0.7f, 0.7f});
const NavFootprint kWall = Box({0, 0, -4}, {7, 0.2f});  // too long for the tile cache

struct Step {
    const char* name;
    std::vector<NavFootprint> obstacles;
    float floorSize = 20;
};

const std::vector<Step> kSteps = {
    {"nothing yet", {}},
    {"a pillar appears", {kPillar}},
    {"two more in one scan", {kOverTileCorner, kPillar, kTurned}},
    {"a wall too", {kTurned, kWall, kPillar, kOverTileCorner}},
    {"the pillar goes", {kWall, kTurned, kOverTileCorner}},
    {"the wall goes", {kTurned, kOverTileCorner}},
    {"a second box just where one stands", {kTurned, kOverTileCorner, kTurned}},
    {"one of the two goes", {kTurned, kOverTileCorner}},
    {"the floor grows", {kTurned, kOverTileCorner}, 24},
    {"all go", {}, 24},
};

NavMeshInput InputOf(const Step& step) {
    NavMeshInput input;
    const float h = step.floorSize * 0.5f;
    input.floors.push_back(
        {glm::vec3(-h, 0, -h), glm::vec3(-h, 0, h), glm::vec3(h, 0, h), glm::vec3(h, 0, -h)});
    input.obstacles = step.obstacles;
    return input;
}

TEST(NavMeshUpdate, LeavesTheMeshABuildFromNothingGivesAtEveryStep) {
    std::vector<glm::vec3> points;
    for (float x = -9; x <= 9; x += 3)
        for (float z = -9; z <= 9; z += 3) points.emplace_back(x + 0.25f, 0, z - 0.125f);
    NavMesh updated;
    for (const Step& step : kSteps) {
        const NavMeshInput input = InputOf(step);
        ASSERT_TRUE(updated.Update(input)) << step.name;
        NavMesh fresh;
        ASSERT_TRUE(fresh.Build(input)) << step.name;
        EXPECT_EQ(updated.PolygonCount(), fresh.PolygonCount()) << step.name;
        for (const glm::vec3& from : points)
            for (const glm::vec3& to : points) {
                const Path a = updated.FindPath(from, to);
                const Path b = fresh.FindPath(from, to);
                ASSERT_EQ(a.error, b.error) << step.name;
                ASSERT_EQ(a.partial, b.partial) << step.name;
                ASSERT_EQ(a.vectorPath, b.vectorPath) << step.name << ": from " << from.x << ", "
                                                      << from.z << " to " << to.x << ", " << to.z;
            }
    }
}

}  // namespace
