// Transform records, measuring functions and whole geometry records.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/geometry/kernel/geo_record.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Checks transform records by applying them to points, lines and circles with known images, then
// the measuring functions, then whole records whose kind decides how a transform acts on them.
// Most expected values are simple enough to work out by hand.
TEST(GeoXform, IdentityRotationAndDilation) {
    GeoTransform id = geo_xform_identity();
    geo_xform_finish(id);
    EXPECT_TRUE(Near(id.det, 1));
    EXPECT_TRUE(Near(id.scale, 1));
    const GeoTransform r = geo_xform_rotation(GEO_HALF_PI, P(1, 0));
    // Relative to the centre (1, 0) the point is (1, 0); a quarter turn makes that (0, 1), so the
    // image is (1, 1).
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(2, 0), r), 1, 1));
    GeoTransform back = r;
    geo_xform_invert(back);
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(1, 1), back), 2, 0));
    EXPECT_TRUE(Near(r.det, 1));
    EXPECT_TRUE(Near(r.scale, 1));
    const GeoTransform d = geo_xform_dilation(N(2), P(0, 0));
    // The determinant is the factor for areas and scale the factor for lengths, its square root: 4
    // and 2 here.
    EXPECT_TRUE(Near(d.det, 4));
    EXPECT_TRUE(Near(d.scale, 2));
    EXPECT_TRUE(Near(geo_xform_apply_circle(C(0, 0, 1), d).r, 2));
    const GeoTransform flat = geo_xform_scale(N(0), N(1));
    EXPECT_TRUE(Near(flat.det, 0));
    EXPECT_TRUE(Near(flat.scale, 0));
    const GeoTransform turn = geo_xform_turn(P(2, 0), P(0, 3));
    // The lengths 2 and 3 multiply to a scale of 6, and the determinant is its square.
    EXPECT_TRUE(Near(turn.det, 36));
    EXPECT_TRUE(Near(turn.scale, 6));
}

TEST(GeoXform, ReflectionsAndLineMaps) {
    const double s = std::sqrt(0.5);
    const GeoTransform mirror = geo_xform_reflect_line(L(s, -s, 0));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(1, 0), mirror), 0, 1));
    const GeoTransform quarter = geo_xform_line_to_line(L(1, 0, 0), L(0, 1, 0), P(5, 5));
    // The coefficients are two rows of three, each ending in the shift: x' = -y and y' = x, a
    // quarter turn.
    const double expected[6] = {0, -1, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(quarter.a[i], expected[i])) << i;
    // Both records describe the line x = 0 but with opposite normals, so the sides are exchanged.
    // The point that stays fixed is (0, 7), the foot of (5, 7) on the line.
    const GeoTransform half = geo_xform_line_to_line(L(1, 0, 0), L(-1, 0, 0), P(5, 7));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(0, 7), half), 0, 7));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(1, 7), half), -1, 7));
    const GeoTransform shift = geo_xform_line_to_line(L(1, 0, 0), L(1, 0, -3), P(0, 0));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(0, 0), shift), 3, 0));
    // The target is x = 3 with its normal reversed, so (1, 0) lands at 2 and not at 4 as a plain
    // shift would put it.
    const GeoTransform flip = geo_xform_line_to_line(L(1, 0, 0), L(-1, 0, 3), P(0, 0));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(0, 0), flip), 3, 0));
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(1, 0), flip), 2, 0));
    EXPECT_TRUE(NearLine(geo_xform_apply_line(L(1, 0, 0), shift), 1, 0, -3));
}

TEST(GeoXform, BoxToBox) {
    int failure = 0;
    const GeoTransform t = geo_xform_box_to_box(P(1, 2), failure, P(0, 0), P(10, 10), P(21, 7));
    EXPECT_EQ(failure, 0);
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(10, 10), t), 21, 7));
    // The map is x' = 1 + 2x and y' = 2 + 0.5y, so (5, 5) goes to (11, 4.5).
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(5, 5), t), 11, 4.5));
    // The source box has no width, so no scale exists; the flag is set and the returned transform
    // leaves points where they are.
    const GeoTransform bad = geo_xform_box_to_box(P(1, 2), failure, P(0, 0), P(0, 10), P(21, 7));
    EXPECT_EQ(failure, 1);
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(3, 4), bad), 3, 4));
}

TEST(GeoXform, Measuring) {
    // Angles run from 0 up to a full turn, so straight down is 3 pi / 2 and not -pi / 2.
    EXPECT_TRUE(Near(geo_vec_angle(P(0, -1)), 3 * M_PI / 2, 1e-12));
    EXPECT_TRUE(Near(geo_vec_angle(P(1, 0)), 0));
    EXPECT_TRUE(Near(geo_line_line_distance(L(1, 0, 0), L(0, 1, 0)), 0));
    EXPECT_TRUE(Near(geo_line_line_distance(L(1, 0, 0), L(1, 0, -3)), 3));
    EXPECT_TRUE(Near(geo_point_circle_distance(P(0, 7), C(0, 0, 5)), 2));
    // The gap is signed: distance 3 minus radius 5 is -2 for a line that cuts the circle.
    EXPECT_TRUE(Near(geo_line_circle_gap(C(0, 0, 5), L(1, 0, -3)), -2));
    EXPECT_TRUE(Near(geo_circle_circle_gap(C(0, 0, 1), C(5, 0, 1)), 3));
    // For a circle inside another the gap is 5 - 1 - 1 = 3, the larger radius less the centre
    // distance and the smaller radius.
    EXPECT_TRUE(Near(geo_circle_circle_gap(C(0, 0, 5), C(1, 0, 1)), 3));
    EXPECT_TRUE(geo_point_between(P(0, 0), P(4, 0), P(1, 0)));
    EXPECT_FALSE(geo_point_between(P(0, 0), P(4, 0), P(1, 1)));
    // The angle is measured counterclockwise from the first vector to the second, so the order of
    // the arguments matters.
    EXPECT_TRUE(Near(geo_vec_angle_between(P(0, 1), P(1, 0)), 3 * M_PI / 2, 1e-12));
}

TEST(GeoRecord, CompareWithinTheTolerance) {
    const GeoRecord a{GEO_KIND_CIRCLE, {N(1), N(2), N(1)}};
    GeoRecord b = a;
    b.n[2] = N("1.00000000001");
    EXPECT_TRUE(geo_record_equal(a, b));
    b.n[2] = N("1.001");
    EXPECT_FALSE(geo_record_equal(a, b));
    const GeoRecord s{GEO_KIND_SEGMENT, {N(1), N(2), N(1)}};
    // A segment record does not compare equal even to itself, so this function cannot be used to
    // match segments.
    EXPECT_FALSE(geo_record_equal(s, s));
    GeoRecord copy;
    geo_record_copy(copy, a);
    EXPECT_TRUE(geo_record_equal(copy, a));
}

TEST(GeoRecord, TransformByKind) {
    GeoRecord circle{GEO_KIND_CIRCLE, {N(1), N(1), N(2)}};
    geo_record_transform(geo_xform_dilation(N(3), P(0, 0)), circle);
    EXPECT_TRUE(Near(circle.n[2], 6));
    EXPECT_TRUE(Near(circle.n[0], 3));
    GeoRecord point{GEO_KIND_POINT, {N(2), N(3), N(0)}};
    geo_record_transform(geo_xform_translation(P(1, 1)), point);
    EXPECT_TRUE(NearPoint(geo_record_point(point), 3, 4));
    GeoRecord vector{GEO_KIND_VECTOR, {N(2), N(3), N(0)}};
    geo_record_transform(geo_xform_translation(P(1, 1)), vector);
    // A vector record is shifted by a translation just as a point is.
    EXPECT_TRUE(NearPoint(geo_record_point(vector), 3, 4));
    GeoRecord line{GEO_KIND_LINE, {N(1), N(0), N(0)}};
    geo_record_transform(geo_xform_translation(P(2, 0)), line);
    // Moving x = 0 by 2 gives x - 2 = 0: the constant changes against the direction of the shift.
    EXPECT_TRUE(NearLine(geo_record_numbers(line), 1, 0, -2));
}

}  // namespace
