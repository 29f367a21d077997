/*
 * Checks the quadratic and cubic curve samplers against hand-worked points.
 */
#include "tools/Bezier.h"

#include <gtest/gtest.h>

TEST(BezierPath, SamplesFifteenPointsEndingOnTheEnd) {
    const auto points = Bezier::Bezier2Path({0, 0, 0}, {1, 2, 0}, {2, 0, 0});
    ASSERT_EQ(points.size(), 15u);
    // Sampling starts at t = 1/15, so index 7 is t = 8/15: x = 2t = 16/15 and y = 4t(1 - t) =
    // 224/225.
    EXPECT_NEAR(points[7].x, 16.0f / 15.0f, 1e-5);
    EXPECT_NEAR(points[7].y, 0.996f, 1e-3);
    EXPECT_EQ(points.back(), glm::vec3(2, 0, 0));
    EXPECT_NE(points.front(), glm::vec3(0, 0, 0)) << "the start point is not sampled";

    const auto cubic = Bezier::Bezier3Path({0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0});
    ASSERT_EQ(cubic.size(), 15u);
    EXPECT_EQ(cubic.back(), glm::vec3(3, 0, 0));
    // The middle points weigh 3/8 each: 3 * 3/4 = 2.25.
    EXPECT_NEAR(Bezier::Bezier3({0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, 0.5f).y, 2.25f, 1e-5);
}
