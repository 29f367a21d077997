/*
 * Runs the fence wall command on a small level file and checks what it wrote back. The fixture
 * writes the level into a temporary directory, runs the command one or more times and parses the
 * file again; the tests then compare the generated walls with numbers worked out by hand. The
 * command edits the file in place, so a second run starts from the first run's output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/FenceWallCommand.h"
#include "platform/content/ContentError.h"
#include "support/TempDir.h"

namespace {

// A level with four corners of a 10 x 6 rectangle and a FenceWall along them.
std::string RectangleLevel(bool isClose) {
    return R"({"name": "LevelFence", "children": [
        {"name": "Shop", "position": [2, 0, 1], "components": [{"type": "FenceWall", "PathParent": "Shop/Corners",
                                                             "IsClose": )" +
           std::string(isClose ? "true" : "false") + R"(}],
         "children": [{"name": "Corners", "children": [
            {"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [10, 0, 0]},
            {"name": "P2", "position": [10, 0, 6]}, {"name": "P3", "position": [0, 0, 6]}]}]},
        {"name": "Untouched", "position": [0.1, 0.2, 0.3]}
    ]})";
}

class FenceWalls : public ::testing::Test {
protected:
    Json Rebuild(bool isClose, int times = 1) {
        const std::string file = dir / "LevelFence.json";
        // The temporary stream is destroyed at the semicolon, which flushes and closes the file
        // before the command opens it.
        std::ofstream(file) << RectangleLevel(isClose);
        for (int i = 0; i < times; ++i) {
            std::ostringstream out, err;
            EXPECT_EQ(RunFenceWallCommand(file, BARBERSHOP_ASSETS_DIR, out, err), 0) << err.str();
        }
        std::ifstream in(file);
        return Json::parse(in);
    }
    static const Json& Walls(const Json& level) {
        const Json& shop = level["children"][0];
        // The loop variable must stay a reference: the result points into the caller's level, and
        // a copied child would be gone on return. The level must outlive the result too.
        for (const Json& child : shop["children"])
            if (child["name"] == "FenceWall") return child["children"];
        throw std::runtime_error("no FenceWall");
    }
    TempDir dir;
};

TEST_F(FenceWalls, AClosedRectangleGetsFourWallsCentredOnItsSides) {
    const Json level = Rebuild(true);
    const Json& walls = Walls(level);
    ASSERT_EQ(walls.size(), 4u);
    struct Expected {
        const char* name;
        float length, x, z;
    };
    // Shop stands at (2, 0, 1), so P0 and P1 lie at x 2 and 12, z 1. Their middle is (7, 1), and
    // the 10 unit side gets a wall 10.5 long, half a unit more than the corner distance.
    const Expected expected[] = {{"P0->P1", 10.5f, 7, 1},
                                 {"P1->P2", 6.5f, 12, 4},
                                 {"P2->P3", 10.5f, 7, 7},
                                 {"P3->P0", 6.5f, 2, 4}};
    for (size_t i = 0; i < 4; ++i) {
        const Json& wall = walls[i];
        EXPECT_EQ(wall["name"], expected[i].name);
        EXPECT_EQ(wall["layer"], "Wall");
        const Json& box = wall["components"][0];
        EXPECT_EQ(box["type"], "BoxCollider");
        EXPECT_NEAR(box["size"][0].get<double>(), expected[i].length, 1e-3);
        EXPECT_NEAR(box["size"][1].get<double>(), 10, 1e-3) << "10 high";
        EXPECT_NEAR(box["size"][2].get<double>(), 1, 1e-3) << "1 thick";
        EXPECT_NEAR(box["center"][1].get<double>(), 5, 1e-3);
        // The container sits at the world origin, so the walls' local placement is the world's.
        EXPECT_NEAR(wall["position"][0].get<double>(), expected[i].x, 1e-3);
        EXPECT_NEAR(wall["position"][2].get<double>(), expected[i].z, 1e-3);
    }
    // Compared exactly, so a 0.1 that went through a float and came back as 0.100000001 would
    // fail.
    EXPECT_EQ(level["children"][1]["position"], Json::array({0.1, 0.2, 0.3}))
        << "everything else is kept";
}

TEST_F(FenceWalls, AnOpenChainLeavesOutTheClosingSideAndRebuildingReplaces) {
    EXPECT_EQ(Walls(Rebuild(false)).size(), 3u);
    const Json twice = Rebuild(true, 2);
    int containers = 0;
    // Walls stops at the first container it meets, so a leftover second one shows only in this
    // count.
    for (const Json& child : twice["children"][0]["children"])
        containers += child["name"] == "FenceWall";
    EXPECT_EQ(containers, 1);
    EXPECT_EQ(Walls(twice).size(), 4u);
}

}  // namespace
