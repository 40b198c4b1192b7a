// Conic records, their equations and the curve operations.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/geometry/kernel/geo_conic.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Checks conic records against their equations, matrices, foci, parameters, tangents and meeting
// points. An ellipse or hyperbola record holds its centre and the end of each semi-axis; a
// parabola record holds its vertex and focus in the first two points. The two constants are shared
// by the tests: (x-1)^2/4 + (y-1)^2 = 1 here and x^2 - y^2 = 1 below. They are const, so the test
// that transforms a conic works on a copy.
const GeoConic kEllipse{P(1, 1), P(3, 1), P(1, 2), GEO_CONIC_ELLIPSE};
const GeoConic kUnitHyperbola{P(0, 0), P(1, 0), P(0, 1), GEO_CONIC_HYPERBOLA};

// Takes the coefficients in the order x^2, xy, y^2, x, y, constant and reorders them for the
// kernel call, which starts with b and d. The arguments have one type, so the compiler can't
// notice a swap.
GeoConic FromEquation(double a, double b, double c, double d, double e, double f, int& answer) {
    GeoConic record;
    geo_conic_init(record);
    answer = geo_conic_from_equation(N(b), N(d), record, N(a), N(c), N(e), N(f));
    return record;
}

TEST(GeoConic, FromEquations) {
    struct Case {
        double a, b, c, d, e, f;
        int answer, kind;
        double p[6];
    };
    const double s2 = std::sqrt(0.5);
    const double s32 = std::sqrt(1.5);
    // The values b, d and e are half the coefficients of xy, x and y. In the second row -1 and -2
    // stand for -2x - 4y, so x^2 + y^2 - 2x - 4y - 4 = 0 has centre (1, 2) and radius 3. In the
    // fifth row the first axis end is the nearer one, at distance 1 against the square root of 3,
    // so p2 need not be the long axis.
    const Case cases[] = {
        {0.25, 0, 1, 0, 0, -1, 1, 0, {0, 0, 2, 0, 0, 1}},
        {1, 0, 1, -1, -2, -4, 1, 0, {1, 2, 4, 2, 1, 5}},
        {1, 0, -1, 0, 0, -1, 1, 1, {0, 0, 1, 0, 0, 1}},
        {1, 0, 0, 0, -0.5, 0, 1, 2, {0, 0, 0, 0.25, 0, 0}},
        {2, 1, 2, 0, 0, -3, 1, 0, {0, 0, s2, s2, -s32, s32}},
        {0, 0.5, 0, 0, 0, 0, 1, 3, {0, 0, 0, 1, 1, 0}},
        {0, 0, 1, -0.5, 0, 0, 1, 2, {0, 0, 0.25, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The 9 is no expected answer, so a call that fails to write its result shows up.
        int answer = 9;
        const GeoConic r = FromEquation(c.a, c.b, c.c, c.d, c.e, c.f, answer);
        EXPECT_EQ(answer, c.answer) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_TRUE(NearPoint(r.p1, c.p[0], c.p[1]));
        EXPECT_TRUE(NearPoint(r.p2, c.p[2], c.p[3]));
        EXPECT_TRUE(NearPoint(r.p3, c.p[4], c.p[5]));
    }
    int answer = 9;
    // The comma makes the call finish before answer is read. The pair of lines x^2 = y^2 answers
    // 0, yet its kind is still set to 3.
    EXPECT_EQ((FromEquation(1, 0, -1, 0, 0, 0, answer), answer), 0);
    EXPECT_EQ(FromEquation(1, 0, -1, 0, 0, 0, answer).kind, 3);
    EXPECT_EQ((FromEquation(1, 0, 1, 0, 0, 0, answer), answer), 0);
    EXPECT_EQ((FromEquation(1, 0, 0, 0, 0, -4, answer), answer), 0);
    EXPECT_EQ(geo_conic_from_coeffs(N(1), N(0), N(0), N(0), N(0), N(-4)).kind, GEO_CONIC_NONE);
}

TEST(GeoConic, Matrices) {
    const GeoConicMatrix m = geo_conic_matrix(kEllipse);
    // The matrix is symmetric, with the halved linear coefficients in its last row and column:
    // -0.5x gives -0.25.
    const double expected[9] = {0.25, 0, -0.25, 0, 1, -1, -0.25, -1, 0.25};
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Near(m.m[i], expected[i])) << i;
    const GeoConic parabola{P(1, 2), P(1, 2.5), P(0, 0), GEO_CONIC_PARABOLA};
    const GeoConicMatrix q = geo_conic_matrix(parabola);
    // The parabola (x-1)^2 = 2(y-2) is x^2 - 2x - 2y + 5 = 0; the expected entries are that
    // equation divided by 4, so the scale is checked too.
    const double expected_q[9] = {0.25, 0, -0.25, 0, 0, -0.25, -0.25, -0.25, 1.25};
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Near(q.m[i], expected_q[i])) << i;
}

TEST(GeoConic, FociAxesAndDirectrix) {
    GeoPoint f1;
    GeoPoint f2;
    geo_conic_foci(kEllipse, f1, f2);
    EXPECT_TRUE(NearPoint(f1, 1 + std::sqrt(3.0), 1));
    EXPECT_TRUE(NearPoint(f2, 1 - std::sqrt(3.0), 1));
    geo_conic_foci(kUnitHyperbola, f1, f2);
    EXPECT_TRUE(NearPoint(f1, std::sqrt(2.0), 0));
    EXPECT_TRUE(NearPoint(f2, -std::sqrt(2.0), 0));
    EXPECT_TRUE(Near(geo_conic_minor_semi_axis(kEllipse), 1));
    // The sign tells the kinds apart: the length is 1 for both, but negative for a hyperbola.
    EXPECT_TRUE(Near(geo_conic_minor_semi_axis(kUnitHyperbola), -1));
    const GeoConic parabola{P(0, 0), P(0, 0.25), P(0, 0), GEO_CONIC_PARABOLA};
    GeoPoint focus;
    EXPECT_TRUE(NearLine(geo_parabola_directrix(parabola, focus), 0, -1, -0.25));
    EXPECT_TRUE(NearPoint(focus, 0, 0.25));
}

TEST(GeoConic, FromFoci) {
    // The number is the second semi-axis. With foci at distance 2 from the centre, the first is
    // sqrt(4 + 9) for the ellipse and sqrt(4 - 1) for the hyperbola below.
    const GeoConic e = geo_conic_from_foci(P(-2, 0), P(2, 0), N(3), GEO_CONIC_ELLIPSE);
    EXPECT_TRUE(NearPoint(e.p2, std::sqrt(13.0), 0));
    EXPECT_TRUE(NearPoint(e.p3, 0, 3));
    const GeoConic h = geo_conic_from_foci(P(-2, 0), P(2, 0), N(1), GEO_CONIC_HYPERBOLA);
    EXPECT_TRUE(NearPoint(h.p2, std::sqrt(3.0), 0));
    EXPECT_TRUE(NearPoint(h.p3, 0, 1));
    // 4 - 9 is negative, so no such hyperbola exists. The failure shows only as an undefined
    // coordinate, which the user of the record has to test.
    const GeoConic bad = geo_conic_from_foci(P(-2, 0), P(2, 0), N(3), GEO_CONIC_HYPERBOLA);
    EXPECT_EQ(geo_num_class(bad.p2.x), GEO_UNDEFINED);
    const GeoConic through =
        geo_conic_from_foci_point(P(-2, 0), P(2, 0), P(0, 3), GEO_CONIC_ELLIPSE);
    EXPECT_TRUE(NearPoint(through.p2, std::sqrt(13.0), 0));
    EXPECT_TRUE(NearPoint(through.p3, 0, 3));
    // The distances from (1, 0) to the foci are 3 and 1; half their difference gives the semi-axis
    // 1, and sqrt(4 - 1) the other.
    const GeoConic hyper =
        geo_conic_from_foci_point(P(-2, 0), P(2, 0), P(1, 0), GEO_CONIC_HYPERBOLA);
    EXPECT_TRUE(NearPoint(hyper.p2, 1, 0));
    EXPECT_TRUE(NearPoint(hyper.p3, 0, std::sqrt(3.0)));
    const GeoConic circle = geo_conic_from_circle(C(1, 2, 3));
    EXPECT_EQ(circle.kind, GEO_CONIC_ELLIPSE);
    EXPECT_TRUE(NearPoint(circle.p2, 4, 2));
    EXPECT_TRUE(NearPoint(circle.p3, 1, 5));
}

TEST(GeoConic, ParametersOfTheEllipse) {
    struct Case {
        double x, y, t;
    };
    // The parameter counts turns from p2 through p3, so a quarter turn is 0.25.
    const Case cases[] = {{3, 1, 0}, {1, 2, 0.25}, {-1, 1, 0.5}, {1, 0, 0.75}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(geo_conic_param_of_point(kEllipse, P(c.x, c.y)), c.t, 1e-12)) << c.x;
    }
    int status = 9;
    // Whole turns drop out: 2 and -4 both land on the point of parameter 0.
    EXPECT_TRUE(NearPoint(geo_conic_point_at_param(kEllipse, N(2), status), 3, 1, 1e-12));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(NearPoint(geo_conic_point_at_param(kEllipse, N(-4), status), 3, 1, 1e-12));
}

TEST(GeoConic, ParametersOfTheHyperbola) {
    int status = 0;
    struct Case {
        int t;
        double x, y;
    };
    // The sign of the parameter picks the branch. The right one uses t - 3 as the hyperbolic angle
    // and the left one t + 3, so the vertices lie at 3 and -3; t = 0 belongs to the right branch.
    const Case cases[] = {{3, 1, 0},
                          {4, std::cosh(1.0), std::sinh(1.0)},
                          {-2, -std::cosh(1.0), std::sinh(1.0)},
                          {0, std::cosh(3.0), -std::sinh(3.0)},
                          {6, std::cosh(3.0), std::sinh(3.0)}};
    for (const Case& c : cases) {
        EXPECT_TRUE(
            NearPoint(geo_conic_point_at_param(kUnitHyperbola, N(c.t), status), c.x, c.y, 1e-12))
            << c.t;
    }
    EXPECT_TRUE(Near(geo_conic_param_of_point(kUnitHyperbola, P(1, 0)), 3));
    EXPECT_TRUE(Near(geo_conic_param_of_point(kUnitHyperbola, P(-1, 0)), -3));
}

TEST(GeoConic, Projections) {
    EXPECT_TRUE(NearPoint(geo_conic_project_point(kEllipse, P(5, 1)), 3, 1));
    // The projection runs along the ray from the centre and isn't the nearest point: from the
    // offset (2, 2) it keeps the direction and solves t^2/4 + t^2 = 1.
    EXPECT_TRUE(NearPoint(geo_conic_project_point(kEllipse, P(3, 3)), 1 + 2 / std::sqrt(5.0),
                          1 + 2 / std::sqrt(5.0)));
    // The centre gives no direction, so the end of the first axis is the answer.
    EXPECT_TRUE(NearPoint(geo_conic_project_point(kEllipse, P(1, 1)), 3, 1));
    // For a hyperbola y is kept and x solved from x^2 = 1 + y^2. At x = 0 the right branch is
    // taken.
    EXPECT_TRUE(NearPoint(geo_conic_project_point(kUnitHyperbola, P(3, 1)), std::sqrt(2.0), 1));
    EXPECT_TRUE(NearPoint(geo_conic_project_point(kUnitHyperbola, P(0, 2)), std::sqrt(5.0), 2));
}

TEST(GeoConic, TangencyAndMeetingPoints) {
    EXPECT_EQ(geo_conic_line_tangent(kEllipse, L(1, 0, -3)), 1);
    EXPECT_EQ(geo_conic_line_tangent(kEllipse, L(0, 1, 0)), 1);
    EXPECT_EQ(geo_conic_line_tangent(kEllipse, L(1, 0, -2)), 0);
    const double s = std::sqrt(0.5);
    // The asymptote y = x counts as tangent, although it touches the curve at no finite point.
    EXPECT_EQ(geo_conic_line_tangent(kUnitHyperbola, L(s, -s, 0)), 1);

    GeoConicMatrix unit;
    geo_conic_matrix_init(unit);
    GeoPoint p;
    GeoPoint q;
    int status = 9;
    ASSERT_EQ(geo_conic_line_points(p, q, unit, N(1), N(0), N(0.5), status), 2);
    EXPECT_EQ(status, 0);
    const double h = std::sqrt(0.75);
    // The order of the two points is left open, so both are accepted.
    EXPECT_TRUE((NearPoint(p, -0.5, h) && NearPoint(q, -0.5, -h)) ||
                (NearPoint(p, -0.5, -h) && NearPoint(q, -0.5, h)));
    EXPECT_EQ(geo_conic_line_points(p, q, unit, N(1), N(0), N(1), status), 1);
    EXPECT_EQ(geo_conic_line_points(p, q, unit, N(1), N(0), N(2), status), 0);
}

TEST(GeoConic, TangentsThroughAPointAndWithADirection) {
    // Both tangent searches work on the adjugate matrix, not on the matrix of the conic itself.
    const GeoConicMatrix dual = geo_conic_matrix_adjugate(geo_conic_matrix(kEllipse));
    GeoLine lines[2];
    int status = 9;
    ASSERT_EQ(geo_conic_tangents_through_point(dual, P(6, 1), lines, status), 2);
    for (GeoLine& line : lines) {
        // With a unit normal the value at (6, 1) is a distance, which gives the bound 1e-11 its
        // meaning.
        geo_line_normalize(line);
        EXPECT_EQ(geo_conic_line_tangent(kEllipse, line), 1);
        EXPECT_TRUE(Near(geo_line_eval(P(6, 1), line), 0, 1e-11));
    }
    GeoNum c[2];
    ASSERT_EQ(geo_conic_tangents_with_direction(dual, N(0), N(1), c, status), 2);
    // Horizontal tangents of the ellipse: y = 2 and y = 0.
    const double c0 = D(c[0]);
    const double c1 = D(c[1]);
    EXPECT_NEAR(std::min(c0, c1), -2, 1e-12);
    EXPECT_NEAR(std::max(c0, c1), 0, 1e-12);
}

TEST(GeoConic, TransformingThroughTheEquation) {
    GeoConic moved = kEllipse;
    EXPECT_EQ(geo_conic_transform(moved, geo_xform_translation(P(2, -1))), 1);
    EXPECT_EQ(moved.kind, GEO_CONIC_ELLIPSE);
    EXPECT_TRUE(NearPoint(moved.p1, 3, 0, 1e-11));
    EXPECT_EQ(geo_conic_same(moved, GeoConic{P(3, 0), P(5, 0), P(3, 1), 0}, N("1E-9")), 1);
}

TEST(GeoConic, SegmentMeetsConic) {
    GeoConicMatrix unit;
    geo_conic_matrix_init(unit);
    GeoPoint x1;
    GeoPoint x2;
    EXPECT_EQ(geo_segment_meets_conic(P(-2, 0), P(2, 0), unit, x1, x2), 2);
    // The endless line also meets the circle at (-1, 0), but that point is outside the segment and
    // must not be counted.
    EXPECT_EQ(geo_segment_meets_conic(P(0, 0), P(2, 0), unit, x1, x2), 1);
    EXPECT_TRUE(NearPoint(x1, 1, 0));
    EXPECT_EQ(geo_segment_meets_conic(P(0, 0), P(0.5, 0), unit, x1, x2), 0);
}

}  // namespace
