// Content that is well-formed JSON but beyond what the engine can hold: numbers past a float's
// range or their integer type, prices and pool sizes past their bounds, hierarchies nested without
// end, floors too wide to grid. Each is one clear content error
// or a refused build, never an infinite value, a stack overflow or an allocation that cannot fit.

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/content/ContentLibrary.h"
#include "platform/nav/NavMesh.h"

namespace {

// Builds an object with depth objects nested inside it. Each step opens a list and an object, so
// the text is 1 + 2 * depth levels deep: Nested(99) has 199 levels and stays within the limit of
// 200, while Nested(100) would have 201.
std::string Nested(int depth) {
    std::string text = R"({"name": "Deep")";
    for (int i = 0; i < depth; ++i) text += R"(, "children": [{"name": "c")";
    for (int i = 0; i < depth; ++i) text += "}]";
    return text + "}";
}

// The JSON is an owned string because some cases build theirs at run time; the other two members
// point at literals.
struct LimitCase {
    const char* name;
    std::string json;
    const char* message;  // empty: the file is accepted
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class ContentLimits : public ::testing::TestWithParam<LimitCase> {
protected:
    // The cases use real component types, which the content checks can only recognise once they
    // are registered.
    void SetUp() override { RegisterAllComponents(); }
};

TEST_P(ContentLimits, ReportsOneErrorOrAccepts) {
    ContentLibrary library;
    std::vector<ContentError> errors = library.AddText("Big", "Big.json", GetParam().json);
    // Validation runs only on a file that loaded without errors, so the single expected error may
    // come from either step.
    if (errors.empty()) errors = library.Validate();
    if (!*GetParam().message) {
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front().ToString();
        return;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), GetParam().message);
}

// Bounds are tried on both sides: 3.4e38 still fits a float and 1e39 does not, 2147483647 fits an
// int and one more does not. 18446744073709551516 is 2^64 - 100, which would wrap to -100 if it
// were narrowed before the check; as a price it breaks the type's range first and must not earn a
// second error for the price range. The 201st level of the deep file opens at column 15 + 99 * 27
// + 16 = 2704. Brackets inside a string are text, so 300 of them are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentLimits,
    ::testing::Values(
        LimitCase{"PositionPastFloat", R"({"position": [1e39, 0, 0]})",
                  "Big.json: /position: expected an array of 3 numbers"},
        LimitCase{"PositionAtFloatMax", R"({"position": [3.4e38, 0, -3.4e38]})", ""},
        LimitCase{"FloatFieldPastFloat",
                  R"({"components": [{"type": "Camera", "orthographicSize": 1e300}]})",
                  "Big.json: /components/0/orthographicSize: expected a number, found 1e+300"},
        LimitCase{"VectorFieldPastFloat",
                  R"({"components": [{"type": "BoxCollider", "size": [1, -1e40, 1]}]})",
                  "Big.json: /components/0/size: expected an array of 3 numbers"},
        LimitCase{"IntegerPastItsType",
                  R"({"components": [{"type": "Text", "fontSize": 2147483648}]})",
                  "Big.json: /components/0/fontSize: expected an integer from -2147483648 to "
                  "2147483647, found 2147483648"},
        LimitCase{"IntegerBelowItsType",
                  R"({"components": [{"type": "Text", "fontSize": -2147483649}]})",
                  "Big.json: /components/0/fontSize: expected an integer from -2147483648 to "
                  "2147483647, found -2147483649"},
        LimitCase{"IntegerThatWouldWrap",
                  R"({"components": [{"type": "Text", "fontSize": 18446744073709551516}]})",
                  "Big.json: /components/0/fontSize: expected an integer from -2147483648 to "
                  "2147483647, found 18446744073709551516"},
        LimitCase{"IntegerAtItsTypesEnds",
                  R"({"components": [{"type": "Text", "fontSize": 2147483647},
                                                              {"type": "Text", "fontSize": -2147483648}]})",
                  ""},
        LimitCase{"PricesAtTheirBounds",
                  R"({"components": [{"type": "UnLocak_Base", "totalNeedMoney": 1},
                                                            {"type": "NextLevel", "totalNeedMoney": 1000000000}]})",
                  ""},
        LimitCase{"PricePastItsBound",
                  R"({"components": [{"type": "NextLevel", "totalNeedMoney": 1000000001}]})",
                  "Big.json: /components/0/totalNeedMoney: expected a number from 1 to 1000000000, "
                  "found 1000000001"},
        LimitCase{
            "PriceThatWrapsIsOneError",
            R"({"components": [{"type": "UnLocak_Base", "totalNeedMoney": 18446744073709551516}]})",
            "Big.json: /components/0/totalNeedMoney: expected an integer from -2147483648 to "
            "2147483647, found 18446744073709551516"},
        LimitCase{
            "PoolSizesAtTheirBounds",
            R"({"components": [{"type": "LPoolManager", "pools": [{"size": 0}, {"size": 1000}]}]})",
            ""},
        LimitCase{
            "PoolSizePastItsBound",
            R"({"components": [{"type": "LPoolManager", "pools": [{"size": 1001}]}]})",
            "Big.json: /components/0/pools/0/size: expected a number from 0 to 1000, found 1001"},
        LimitCase{
            "NegativePoolSize",
            R"({"components": [{"type": "LPoolManager", "pools": [{"size": -1}]}]})",
            "Big.json: /components/0/pools/0/size: expected a number from 0 to 1000, found -1"},
        LimitCase{"NestedAsDeepAsAllowed", Nested(99), ""},
        LimitCase{"NestedTooDeep", Nested(5000),
                  "Big.json: /: nested deeper than 200 levels at line 1, column 2704"},
        LimitCase{"BracketsInStringsDoNotCount", R"({"name": ")" + std::string(300, '[') + R"("})",
                  ""}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The corners of a level square around the origin, with sides of 2 * half, listed in order around
// its edge.
std::array<glm::vec3, 4> Floor(float half) {
    return {glm::vec3(-half, 0, -half), glm::vec3(-half, 0, half), glm::vec3(half, 0, half),
            glm::vec3(half, 0, -half)};
}

TEST(NavMeshLimits, AFloorTooWideToGridIsRefused) {
    NavMesh mesh;
    NavMeshInput input;
    // A finite floor can be too large as well: this one is 200000 units on a side. The refusal
    // shows as a false result and leaves the mesh unbuilt.
    input.floors = {Floor(1e5f)};
    EXPECT_FALSE(mesh.Build(input));
    EXPECT_FALSE(mesh.IsBuilt());
    input.floors = {Floor(std::numeric_limits<float>::infinity())};
    EXPECT_FALSE(mesh.Build(input));
}

// Bad obstacles must not make the build fail or block the floor, unlike a bad floor, which refuses
// the whole build.
TEST(NavMeshLimits, ObstaclesFarOffOrNotFiniteAreLeftOut) {
    NavMesh mesh;
    NavMeshInput input;
    input.floors = {Floor(5)};
    NavFootprint far;
    far.center = glm::vec3(1e30f, 0, -1e30f);
    NavFootprint huge;
    // Wide enough to cover the whole floor, but its centre lies 1e30 below it, so it must not
    // block anything.
    huge.halfExtents = glm::vec3(1e30f, 1, 1e30f);
    huge.center = glm::vec3(0, -1e30f, 0);
    NavFootprint broken;
    broken.center = glm::vec3(std::numeric_limits<float>::quiet_NaN());
    input.obstacles = {far, huge, broken};
    ASSERT_TRUE(mesh.Build(input));
    // The floor runs from -5 to 5, so this path crosses it nearly corner to corner and passes over
    // the origin. A complete path without an error shows that none of the three obstacles cut the
    // floor.
    const Path path = mesh.FindPath({-4, 0, -4}, {4, 0, 4});
    EXPECT_FALSE(path.error);
    EXPECT_FALSE(path.partial);
}

}  // namespace
