// Vector arithmetic and line records.
#include <gtest/gtest.h>

#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Checks vector operations and line records against small hand-worked figures, and pins down where
// tiny values collapse to zero, fall back to a default or stay untouched.
TEST(GeoVec, LengthsAndTheSquareRootFloor) {
    EXPECT_TRUE(Near(geo_vec_length(P(3, 4)), 5));
    // The squares add up to 9E-20 + 16E-20 = 2.5E-19, which the square root takes as zero,
    // although the true length 5E-10 is above the zero tolerance.
    EXPECT_TRUE(Same(geo_vec_length(GeoPoint{N("3E-10"), N("4E-10")}), GEO_ZERO));
}

TEST(GeoVec, NormalisingFallsBackToTheXDirection) {
    // A vector whose length comes out as zero, including the tiny third one, becomes (1, 0), so
    // the result always has unit length in these cases.
    const GeoPoint cases[][2] = {{P(0, 0), P(1, 0)},
                                 {P(-2, 0), P(-1, 0)},
                                 {GeoPoint{N("3E-10"), N("4E-10")}, P(1, 0)},
                                 {P(3, 4), P(0.6, 0.8)}};
    for (const auto& c : cases) {
        GeoPoint v = c[0];
        geo_vec_normalize(v);
        EXPECT_TRUE(NearPoint(v, D(c[1].x), D(c[1].y)));
    }
}

TEST(GeoVec, ProductsNormalsAndMaximum) {
    EXPECT_TRUE(NearPoint(geo_vec_unit_normal(P(3, 4)), -0.8, 0.6));
    EXPECT_TRUE(Near(geo_vec_max_abs(P(3, -4)), 4));
    EXPECT_TRUE(Near(geo_vec_cross(P(5, 7), P(2, 3)), 1));
    EXPECT_TRUE(Near(geo_vec_dot(P(2, 3), P(5, 7)), 31));
    // The constant is -(3 * 1 + 4 * 2) = -11, which makes the line pass through the point.
    EXPECT_TRUE(NearLine(geo_line_from_point_normal(P(1, 2), P(3, 4)), 3, 4, -11));
}

TEST(GeoVec, TheSecondSubtractionCancelsToExactZero) {
    const GeoPoint a{N("1.0000000000001"), GEO_ZERO};
    const GeoPoint b{GEO_ONE, GEO_ZERO};
    EXPECT_TRUE(Same(geo_vec_sub_rev(a, b).x, GEO_ZERO));
    // The default tolerance of 1e-12 would accept zero here, so 1e-20 is needed to show that this
    // subtraction keeps the difference.
    EXPECT_TRUE(Near(geo_vec_sub(a, b).x, 1e-13, 1e-20));
    const GeoPoint c{N("1.000000000001"), GEO_ZERO};
    EXPECT_TRUE(Near(geo_vec_sub_rev(c, b).x, 1e-12, 1e-20));
}

TEST(GeoVec, ExactEqualityHasNoTolerance) {
    EXPECT_EQ(geo_vec_equal(P(1, 2), P(1, 2)), 1);
    EXPECT_EQ(geo_vec_equal(GeoPoint{N("1.00000000000001"), N(2)}, P(1, 2)), 0);
}

TEST(GeoVec, LineRecords) {
    GeoLine line;
    geo_line_record_init(line);
    EXPECT_TRUE(NearLine(line, 1, 0, 0));
    GeoLine scaled = L(3, 4, 10);
    geo_line_normalize(scaled);
    EXPECT_TRUE(NearLine(scaled, 0.6, 0.8, 2));
    // A normal of length 1E-11 is too short to divide by; the record stays as it was, and c does
    // not grow to 5E11.
    GeoLine tiny{N("1E-11"), GEO_ZERO, N(5)};
    geo_line_normalize(tiny);
    EXPECT_TRUE(Same(tiny.c, N(5)));
    GeoLine negated;
    geo_line_negate(negated, L(1, -2, 3));
    EXPECT_TRUE(NearLine(negated, -1, 2, -3));
    EXPECT_TRUE(NearPoint(geo_line_foot_from_origin(L(0, 1, -3)), 0, 3));
    const GeoCircle power = geo_circle_power_record(C(1, 2, 3));
    // The third number becomes x^2 + y^2 - r^2 = 1 + 4 - 9 = -4, so it is no longer a radius.
    EXPECT_TRUE(Near(power.r, -4));
    EXPECT_TRUE(Near(geo_line_eval(P(2, 5), L(0.6, 0.8, -1)), 4.2));
}

}  // namespace
