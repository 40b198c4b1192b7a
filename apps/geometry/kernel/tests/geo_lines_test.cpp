// Lines through points, feet, crossings, lines at angles and distances, bisectors and sides.
#include <gtest/gtest.h>

#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Checks lines given as a, b, c with ax + by + c = 0 and, in the results, mostly a unit normal.
// Where the input fixes no direction, several functions fall back on a spare normal or point from
// the caller, and others report it through a flag. The expected numbers include both sides of the
// tolerances.
TEST(GeoLines, ThroughTwoPoints) {
    EXPECT_TRUE(NearLine(geo_line_through_points(P(1, 2), P(7, 8), P(4, 6)), -0.8, 0.6, -0.4));
    // Points 1E-11 apart count as one, so the spare normal (7, 8) is used unscaled: c = -(7 + 16)
    // = -23. At 2E-10 the points do define a line.
    const GeoPoint q1{N(1), N("2.00000000001")};
    EXPECT_TRUE(NearLine(geo_line_through_points(P(1, 2), P(7, 8), q1), 7, 8, -23));
    const GeoPoint q2{N(1), N("2.0000000002")};
    EXPECT_TRUE(NearLine(geo_line_through_points(P(1, 2), P(7, 8), q2), 1, 0, -1));
}

TEST(GeoLines, FeetAndReflections) {
    EXPECT_TRUE(NearPoint(geo_line_foot(P(3, 4), L(1, 0, -1)), 1, 4));
    EXPECT_TRUE(NearPoint(geo_reflect_point(P(3, 4), L(1, 0, -1)), -1, 4));
    EXPECT_TRUE(NearPoint(geo_line_foot_offset(N(1), P(5, 5), L(1, 0, 0)), 1, 5));
    // The second point gives only the direction; 10 is measured from the first.
    EXPECT_TRUE(NearPoint(geo_point_along(P(0, 0), N(10), P(3, 4)), 6, 8));
}

TEST(GeoLines, CrossingsAndParallels) {
    int flag = 7;
    EXPECT_TRUE(NearPoint(geo_line_intersect(flag, P(0, 0), L(1, 0, -2), L(0, 1, -3)), 2, 3));
    EXPECT_EQ(flag, 0);
    // Parallel lines set the flag, and the answer is the foot of the spare point (9, 9) on the
    // first line.
    EXPECT_TRUE(NearPoint(geo_line_intersect(flag, P(9, 9), L(1, 0, -2), L(1, 0, -5)), 2, 9));
    EXPECT_EQ(flag, 1);
    // The same line with its normal reversed is not reported as parallel.
    geo_line_intersect(flag, P(0, 0), L(1, 0, -2), L(-1, 0, 2));
    EXPECT_EQ(flag, 0);
    // These lines would meet near y = -3E7, but a slope difference of 1E-7 already counts as
    // parallel.
    geo_line_intersect(flag, P(0, 0), L(1, 0, -2), GeoLine{N(-1), N("1E-7"), N(5)});
    EXPECT_EQ(flag, 1);
}

TEST(GeoLines, PerpendicularBisector) {
    EXPECT_TRUE(NearLine(geo_perpendicular_bisector(P(7, 8), P(0, 0), P(2, 0)), 1, 0, -1));
    EXPECT_TRUE(NearLine(geo_perpendicular_bisector(P(7, 8), P(1, 1), P(1, 1)), 7, 8, -15));
}

TEST(GeoLines, AnglesAndDistances) {
    // The vector (1, 0) is a normal, turned here by a right angle to (0, 1); the value at (1, 1)
    // must be 2, so c = 1.
    EXPECT_TRUE(NearLine(geo_line_at_angle_offset(P(1, 1), GEO_HALF_PI, P(1, 0), N(2)), 0, 1, 1));
    EXPECT_TRUE(NearLine(geo_line_at_angle(P(3, 1), GEO_ZERO, P(1, 0)), 1, 0, -3));
    // Here the vector runs along the line instead.
    EXPECT_TRUE(NearLine(geo_line_parallel_at_distance(N(2), P(0, 0), P(1, 0)), 0, 1, 2));
    EXPECT_TRUE(NearLine(geo_line_parallel_through(N(1), L(1, 0, -5), P(2, 3)), 1, 0, -1));
    EXPECT_TRUE(NearLine(geo_circle_offset(N(2), L(1, 0, 3)), 1, 0, 1));
}

TEST(GeoLines, Bisectors) {
    int flag = 0;
    // Opposite directions add up to zero, so the flag is set and a perpendicular is returned.
    EXPECT_TRUE(NearPoint(geo_bisector_direction(P(1, 0), flag, P(-1, 0)), 0, -1));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(NearPoint(geo_bisector_direction(P(1, 0), flag, P(0, 1)), 0.7071067811865476,
                          0.7071067811865476));
    EXPECT_EQ(flag, 0);
    const GeoLine b = geo_angle_bisector_line(flag, L(1, 0, 0), 1, L(0, 1, 0), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(NearLine(b, 0.7071067811865476, 0.7071067811865476, 0));
    const GeoLine mid = geo_angle_bisector_line(flag, L(0, 1, 0), 1, L(0, 1, -2), 1);
    EXPECT_TRUE(NearLine(mid, 0, 1, -1));
    // With opposite signs the parallel normals cancel, while equal signs gave the middle line y =
    // 1.
    geo_angle_bisector_line(flag, L(0, 1, 0), 1, L(0, 1, -2), -1);
    EXPECT_EQ(flag, 1);
}

TEST(GeoLines, Sides) {
    EXPECT_EQ(geo_point_side_of_line(P(0, 1), P(0, 0), P(1, 0)), 1);
    EXPECT_EQ(geo_point_side_of_line(P(0, -1), P(0, 0), P(1, 0)), -1);
    // A point on the line counts as side 1, never 0.
    EXPECT_EQ(geo_point_side_of_line(P(5, 0), P(0, 0), P(1, 0)), 1);
    EXPECT_EQ(geo_point_side_of_line_pair(L(0, 1, 0), P(1, 0), P(0, 0), L(0, 1, -1)), -1);
    EXPECT_EQ(geo_point_side_of_line_pair(L(0, 1, 0), P(-1, 0), P(0, 0), L(0, 1, -1)), 1);
    // For crossing lines, seen from (1, 1), the point farther from the crossing gives -1 and the
    // crossing itself 1.
    EXPECT_EQ(geo_point_side_of_line_pair(L(1, 0, 0), P(2, 2), P(1, 1), L(0, 1, 0)), -1);
    EXPECT_EQ(geo_point_side_of_line_pair(L(1, 0, 0), P(0, 0), P(1, 1), L(0, 1, 0)), 1);
}

}  // namespace
