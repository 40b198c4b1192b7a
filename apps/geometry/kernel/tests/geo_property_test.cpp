// Properties of the kernel over random figures: a point made on two circles lies on both, a
// figure reflected twice is itself, tangents touch, a conic's record and equation agree.
#include <gtest/gtest.h>

#include <random>

#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_intersect.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Draws random figures and checks that two routes through the kernel give the same answer, so no
// expected values have to be written down. Coordinates run from -20 to 20 in steps of 0.01, for
// example -1234 / 100.0 = -12.34. Each test seeds its own generator with a fixed number, so a
// failure repeats in the same build and does not depend on which tests ran before. Adding or
// moving a draw inside a test changes all the figures after it.
double Coordinate(std::mt19937& random) {
    return std::uniform_int_distribution<int>(-2000, 2000)(random) / 100.0;
}

TEST(GeoProperty, APointOnTwoCirclesLiesOnBoth) {
    std::mt19937 random(1);
    int checked = 0;
    // Random circles often do not meet, so up to 400 pairs are tried to collect 100 with an
    // intersection.
    for (int i = 0; i < 400 && checked < 100; ++i) {
        const GeoPoint c1 = P(Coordinate(random), Coordinate(random));
        const GeoPoint c2 = P(Coordinate(random), Coordinate(random));
        // The added 0.5 keeps the radius between 0.5 and 20.5, so a draw of 0 cannot give a circle
        // without size.
        const GeoNum r1 = N(std::abs(Coordinate(random)) + 0.5);
        const GeoNum r2 = N(std::abs(Coordinate(random)) + 0.5);
        int status = 0;
        GeoPoint x;
        geo_circle_circle_point(r2, status, x, c1, r1, c2, 1, P(0, 0));
        // The point is used only when the status is 0; other pairs do not count as checked.
        if (status != 0) continue;
        ++checked;
        EXPECT_TRUE(Near(geo_point_distance(x, c1), D(r1), 1e-9));
        EXPECT_TRUE(Near(geo_point_distance(x, c2), D(r2), 1e-9));
    }
    // Without this lower bound the test would pass even if every pair were skipped.
    EXPECT_GT(checked, 50);
}

TEST(GeoProperty, ReflectingTwiceGivesTheFigureBack) {
    std::mt19937 random(2);
    for (int i = 0; i < 50; ++i) {
        const GeoLine mirror =
            geo_line_through_points(P(Coordinate(random), Coordinate(random)), P(1, 0),
                                    P(Coordinate(random), Coordinate(random)));
        const GeoTransform t = geo_xform_reflect_line(mirror);
        const GeoPoint p = P(Coordinate(random), Coordinate(random));
        const GeoPoint twice = geo_xform_apply_point(geo_xform_apply_point(p, t), t);
        EXPECT_TRUE(NearPoint(twice, D(p.x), D(p.y), 1e-11));
        // The same reflection is done directly from the line, without a transform record, so both
        // implementations are held to the same property.
        const GeoPoint again = geo_reflect_point(geo_reflect_point(p, mirror), mirror);
        EXPECT_TRUE(NearPoint(again, D(p.x), D(p.y), 1e-11));
        const GeoLine line =
            geo_line_through_points(p, P(1, 0), P(Coordinate(random), Coordinate(random)));
        const GeoLine back = geo_xform_apply_line(geo_xform_apply_line(line, t), t);
        // The coefficients themselves must come back, not merely the same line: a result with all
        // three signs turned would fail.
        EXPECT_TRUE(NearLine(back, D(line.a), D(line.b), D(line.c), 1e-11));
        // The two offsets from the centre are perpendicular, 3 * -0.5 + 1 * 1.5 = 0; keep that
        // when changing them.
        GeoConic conic{p, geo_vec_add(p, P(3, 1)), geo_vec_add(p, P(-0.5, 1.5)), GEO_CONIC_ELLIPSE};
        GeoConic mirrored = conic;
        geo_conic_transform(mirrored, t);
        geo_conic_transform(mirrored, t);
        EXPECT_EQ(geo_conic_same(conic, mirrored, N("1E-8")), 1);
    }
}

TEST(GeoProperty, TangentsThroughAPointTouchTheConic) {
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
        const GeoPoint centre = P(Coordinate(random), Coordinate(random));
        const GeoConic conic{centre, geo_vec_add(centre, P(4, 1)), geo_vec_add(centre, P(-0.5, 2)),
                             i % 2 == 0 ? GEO_CONIC_ELLIPSE : GEO_CONIC_HYPERBOLA};
        // The adjugate of the point matrix is the conic seen as a set of lines: a line l touches
        // the conic when l * dual * l = 0. That is why the tangent search takes the dual and not
        // the matrix itself.
        const GeoConicMatrix dual = geo_conic_matrix_adjugate(geo_conic_matrix(conic));
        // The point is about 39 from the centre while the axis offsets are about 4.1 and 2.1 long,
        // so it lies outside the ellipses.
        const GeoPoint from = geo_vec_add(centre, P(30, 25));
        GeoLine lines[2];
        int status = 0;
        const int count = geo_conic_tangents_through_point(dual, from, lines, status);
        ASSERT_EQ(status, 0);
        for (int k = 0; k < count; ++k) {
            // With a unit normal, geo_line_eval gives the signed distance of the point, which
            // makes the tolerance below a length.
            geo_line_normalize(lines[k]);
            EXPECT_TRUE(Near(geo_line_eval(from, lines[k]), 0, 1e-9));
            EXPECT_EQ(geo_conic_line_tangent(conic, lines[k]), 1);
        }
    }
}

TEST(GeoProperty, ARecordAndItsEquationAgree) {
    std::mt19937 random(4);
    for (int i = 0; i < 40; ++i) {
        const GeoPoint centre = P(Coordinate(random), Coordinate(random));
        // The x part lies between 6 - 5 = 1 and 6 + 5 = 11, so the axis never has zero length and
        // its unit normal is well defined.
        const GeoPoint axis = P(Coordinate(random) / 4 + 6, Coordinate(random) / 4);
        const GeoPoint other = geo_vec_scale(geo_vec_unit_normal(axis), N(2.5));
        const GeoConic conic{centre, geo_vec_add(centre, axis), geo_vec_add(centre, other),
                             i % 2 == 0 ? GEO_CONIC_ELLIPSE : GEO_CONIC_HYPERBOLA};
        const GeoConic back = geo_conic_from_coeff_record(geo_conic_matrix(conic));
        EXPECT_EQ(back.kind, conic.kind);
        EXPECT_EQ(geo_conic_same(conic, back, N("1E-8")), 1);
        int status = 0;
        for (double t : {0.1, 0.3, 0.77}) {
            // Points come from the record and are put into the equation, so a mismatch between the
            // two forms shows up as a non-zero value.
            const GeoPoint p = geo_conic_point_at_param(conic, N(t), status);
            EXPECT_TRUE(Near(geo_conic_matrix_eval(geo_conic_matrix(conic), p), 0, 1e-9));
        }
    }
}

}  // namespace
