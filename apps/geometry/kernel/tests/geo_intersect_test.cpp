// Meeting points, common tangents and circles at given distances, against the values of the
// cases and against high-precision values computed here with GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>

#include "apps/geometry/kernel/geo_intersect.h"
#include "apps/geometry/kernel/geo_solve.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"

using namespace geotest;

namespace {

// Checks the kernel's constructions on small cases with known answers and on random ones. Random
// circle pairs are rebuilt with GMP at this precision, and the circles found for three given
// circles are measured with it, so that rounding in the check itself doesn't blur the comparison.
// The random tests use fixed seeds, which makes a failure repeatable. The kernel calls mix inputs
// and outputs in an unusual argument order, so each call needs care when it is changed.
constexpr int kBits = 200;

// A double has 53 significant bits and is held exactly in 200.
mpf_class F(double v) {
    return mpf_class(v, kBits);
}

// GMP cuts toward zero here, an error far below the tolerances used.
double Dbl(const mpf_class& v) {
    return v.get_d();
}

TEST(GeoIntersect, TwoCirclesOfTheCases) {
    struct Case {
        double x1, y1, r1, x2, y2, r2;
        int side;
        int status;
        double x, y;
    };
    // Side 1 is to the left when looking from the first centre to the second: (3, 4) for a centre
    // on the x axis, (-3, 4) for one straight above. Equal circles with one centre give the point
    // toward the spare point (0, 10), with status 0. With radii 4 and 5 around one centre the
    // status is -1, yet a point at the first radius is still written.
    const Case cases[] = {
        {0, 0, 5, 6, 0, 5, 1, 0, 3, 4},  {0, 0, 5, 6, 0, 5, -1, 0, 3, -4},
        {0, 0, 5, 0, 8, 5, 1, 0, -3, 4}, {0, 0, 3, 1, 0, 2, 1, 0, 3, 0},
        {0, 0, 2, 1, 0, 3, 1, 0, -2, 0}, {0, 0, 5, 10, 0, 5, 1, 0, 5, 0},
        {0, 0, 5, 0, 0, 5, 1, 0, 0, 5},  {0, 0, 4, 0, 0, 5, 1, -1, 0, 4},
    };
    for (const Case& c : cases) {
        int status = 9;
        GeoPoint out = P(99, 99);
        // The second radius comes first and the first radius only after its centre; swapping them
        // would go unnoticed in the rows with equal radii.
        geo_circle_circle_point(N(c.r2), status, out, P(c.x1, c.y1), N(c.r1), P(c.x2, c.y2), c.side,
                                P(0, 10));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(NearPoint(out, c.x, c.y)) << c.x2 << " " << c.r2;
    }
}

TEST(GeoIntersect, CirclesThatDoNotMeetLeaveThePointAlone) {
    int status = 0;
    GeoPoint out = P(99, 99);
    // The centres are 11 apart and the radii reach only 10. The value (99, 99) must survive,
    // unlike in the case of a common centre.
    geo_circle_circle_point(N(5), status, out, P(0, 0), N(5), P(11, 0), 1, P(0, 0));
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(NearPoint(out, 99, 99));
    geo_circle_circle_point(N("1E-4"), status, out, P(0, 0), N("1E-4"),
                            GeoPoint{N("1.999999E-4"), GEO_ZERO}, 1, P(0, 0));
    EXPECT_EQ(status, -1);
}

// Random circle pairs that meet: the kernel's point against the exact construction in 200-bit
// arithmetic.
TEST(GeoIntersect, TwoCirclesAgainstHighPrecision) {
    std::mt19937 random(80);
    std::uniform_int_distribution<int> coordinate(-500, 500);
    int checked = 0;
    // Only accepted pairs count, so rejected ones don't shrink the test.
    while (checked < 60) {
        const double x1 = coordinate(random) / 10.0;
        const double y1 = coordinate(random) / 10.0;
        const double x2 = coordinate(random) / 10.0;
        const double y2 = coordinate(random) / 10.0;
        const double r1 = (coordinate(random) + 510) / 20.0;
        const double r2 = (coordinate(random) + 510) / 20.0;
        const mpf_class dx = F(x2) - F(x1);
        const mpf_class dy = F(y2) - F(y1);
        const mpf_class d = sqrt(mpf_class(dx * dx + dy * dy, kBits));
        // Keeps pairs that truly cross, with a margin of 0.5 to both kinds of touching. Near
        // touching, h is close to 0 and its square root would magnify rounding beyond the
        // tolerance.
        if (d < 1 || d > F(r1) + F(r2) - 0.5 || d < abs(F(r1) - F(r2)) + 0.5) continue;
        // a is the distance from the first centre to the common chord, and h is half the chord.
        // Radii 5 and 5 at distance 6 give a = 3 and h = 4.
        const mpf_class a = (F(r1) * r1 - F(r2) * r2 + d * d) / (2 * d);
        const mpf_class h = sqrt(mpf_class(F(r1) * r1 - a * a, kBits));
        for (int side : {1, -1}) {
            // The step of length h goes along (-dy, dx) / d, which points left for side 1, the
            // same convention as in the table of cases.
            const mpf_class ex = F(x1) + a * dx / d - side * h * dy / d;
            const mpf_class ey = F(y1) + a * dy / d + side * h * dx / d;
            int status = 9;
            GeoPoint out;
            geo_circle_circle_point(N(r2), status, out, P(x1, y1), N(r1), P(x2, y2), side, P(0, 0));
            ASSERT_EQ(status, 0);
            EXPECT_TRUE(NearPoint(out, Dbl(ex), Dbl(ey), 1e-11));
        }
        ++checked;
    }
}

TEST(GeoIntersect, LineAndCircle) {
    struct Case {
        GeoLine line;
        int side;
        int status;
        double x, y;
    };
    // Side 1 goes along (-b, a) from the foot of the centre: up for x = 3, to the left for y = 3.
    // The line x = 6 misses the circle with status -1, but the foot (6, 0) is still written.
    const Case cases[] = {{L(1, 0, -3), 1, 0, 3, 4},
                          {L(1, 0, -3), -1, 0, 3, -4},
                          {L(0, 1, -3), 1, 0, -4, 3},
                          {L(1, 0, -5), 1, 0, 5, 0},
                          {L(1, 0, -6), 1, -1, 6, 0}};
    for (const Case& c : cases) {
        int status = 9;
        GeoPoint out;
        geo_line_circle_point(P(0, 0), status, out, N(5), c.line, c.side);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(NearPoint(out, c.x, c.y));
    }
    int status = 9;
    GeoPoint out;
    // The offset asks for points where x - 2 is 1, so the circle is cut at x = 3.
    geo_offset_line_circle_point(N(1), status, P(0, 0), out, N(5), L(1, 0, -2), 1);
    EXPECT_TRUE(NearPoint(out, 3, 4));
}

TEST(GeoIntersect, LineAtTwoDistances) {
    struct Case {
        double d1, d2;
        int choice;
        int status;
        double a, b, c;
    };
    const Case cases[] = {{1, 1, 1, 0, 0, -1, 1},
                          {1, 1, -1, 0, 0, 1, 1},
                          {1, -1, 1, 0, -0.5, -0.8660254037844386, 1},
                          {1, 2, 1, 0, 0.25, -0.9682458365518543, 1},
                          {3, -2, 1, 1, 7, 8, 9},
                          {0, 0, 1, 0, 0, -1, 0}};
    for (const Case& c : cases) {
        GeoLine out;
        int status = 9;
        geo_line_at_distances(P(0, 0), N(c.d1), out, P(4, 0), N(c.d2), c.choice, status,
                              L(7, 8, 9));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(NearLine(out, c.a, c.b, c.c)) << c.d1 << " " << c.d2 << " " << c.choice;
    }
}

// The line at distances d1, d2 from two points is a common tangent: its value at each point is
// the distance asked for, for random points and distances.
TEST(GeoIntersect, LineAtDistancesTouchesBothCircles) {
    std::mt19937 random(81);
    std::uniform_int_distribution<int> coordinate(-300, 300);
    for (int i = 0; i < 40; ++i) {
        const GeoPoint p1 = P(coordinate(random) / 10.0, coordinate(random) / 10.0);
        // The shift of 40 keeps the points at least 10 apart. A line exists only while the two
        // distances differ by no more than the points do, so a new seed or wider ranges can break
        // the status check.
        const GeoPoint p2 = P(D(p1.x) + 40 + coordinate(random) / 10.0, coordinate(random) / 10.0);
        const double d1 = coordinate(random) / 30.0;
        const double d2 = coordinate(random) / 30.0;
        for (int choice : {1, -1}) {
            GeoLine out;
            int status = 9;
            geo_line_at_distances(p1, N(d1), out, p2, N(d2), choice, status, L(1, 0, 0));
            ASSERT_EQ(status, 0);
            EXPECT_TRUE(Near(
                geo_num_add(geo_num_add(geo_num_mul(out.a, p1.x), geo_num_mul(out.b, p1.y)), out.c),
                d1, 1e-11));
            EXPECT_TRUE(Near(
                geo_num_add(geo_num_add(geo_num_mul(out.a, p2.x), geo_num_mul(out.b, p2.y)), out.c),
                d2, 1e-11));
            // Without a unit normal the two values above would not be distances.
            EXPECT_TRUE(
                Near(geo_num_add(geo_num_mul(out.a, out.a), geo_num_mul(out.b, out.b)), 1, 1e-12));
        }
    }
}

TEST(GeoIntersect, CircleThroughOrAtDistancesFromThreePoints) {
    struct Case {
        double value;
        int sign;
        double radius;
    };
    // The circle through the three points has centre (2, 1) and radius sqrt(5). The centre's
    // distance to each point must be the radius plus sign times value, so sign 1 shrinks the
    // radius by 1 and sign -1 enlarges it by 1.
    const Case cases[] = {
        {0, 1, 2.2360679774998}, {1, 1, 1.2360679774998}, {1, -1, 3.2360679774998}};
    for (const Case& c : cases) {
        GeoCircle out;
        int status = 9;
        geo_circle_three_circles(P(0, 0), N(c.value), out, N(c.value), c.sign, P(4, 0), c.sign,
                                 P(0, 2), N(c.value), c.sign, 1, status);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(NearPoint(GeoPoint{out.x, out.y}, 2, 1, 1e-11));
        EXPECT_TRUE(Near(out.r, c.radius, 1e-11));
    }
}

TEST(GeoIntersect, CircleTouchingThreeLines) {
    const double s = 1 / std::sqrt(2.0);
    // This is x + y = 4 with a unit normal that points toward the origin, so the inside of the
    // triangle is its positive side.
    const GeoLine l3 = L(-s, -s, 4 * s);
    struct Case {
        int s1, s2, s3;
        double x, y, r;
    };
    const double in = 4 / (2 + std::sqrt(2.0));
    const double ex = 4 / (2 - std::sqrt(2.0));
    // The circle inside the triangle has radius 4 / (2 + sqrt(2)), about 1.17. Turning the third
    // sign moves to the circle beyond the long side, about 6.83. Turning all three signs keeps the
    // centre and makes the radius negative.
    const Case cases[] = {{1, 1, 1, in, in, in}, {1, 1, -1, ex, ex, ex}, {-1, -1, -1, in, in, -in}};
    for (const Case& c : cases) {
        GeoCircle out;
        int status = 9;
        geo_circle_three_lines(N(0), L(0, 1, 0), out, L(1, 0, 0), 1, c.s1, N(0), 1, c.s2, l3, N(0),
                               1, c.s3, status);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(NearPoint(GeoPoint{out.x, out.y}, c.x, c.y, 1e-11));
        EXPECT_TRUE(Near(out.r, c.r, 1e-11));
    }
    GeoCircle out;
    int status = 9;
    geo_circle_three_lines(N(1), L(0, 1, 0), out, L(1, 0, 0), 1, -1, N(0), 1, 1, l3, N(0), 1, 1,
                           status);
    ASSERT_EQ(status, 0);
    // The leading 1 belongs to the line x = 0, not to the line written next to it: with sign -1
    // the value there is -(r + 1).
    EXPECT_TRUE(Near(out.x, -(geo_num_to_double(out.r) + 1), 1e-11));
}

// Circles at given signed distances from three circles: each choice gives a circle that keeps
// the distances (checked in 200-bit arithmetic), and where two admissible circles exist the two
// choices give different ones.
TEST(GeoIntersect, ApolloniusChoicesGiveTwoTouchingCircles) {
    std::mt19937 random(82);
    std::uniform_int_distribution<int> coordinate(-200, 200);
    std::uniform_int_distribution<int> radius(5, 40);
    int different = 0;
    for (int i = 0; i < 60; ++i) {
        double cx[3];
        double cy[3];
        double r[3];
        int s[3];
        for (int k = 0; k < 3; ++k) {
            cx[k] = coordinate(random) / 10.0;
            cy[k] = coordinate(random) / 10.0;
            r[k] = radius(random) / 10.0;
            s[k] = (random() & 1) != 0 ? 1 : -1;
        }
        GeoCircle found[2];
        int status[2];
        for (int j = 0; j < 2; ++j) {
            // The radius of the second circle comes first, ahead of the result and the first
            // radius.
            geo_circle_three_circles(P(cx[0], cy[0]), N(r[1]), found[j], N(r[0]), s[0],
                                     P(cx[1], cy[1]), s[1], P(cx[2], cy[2]), N(r[2]), s[2],
                                     j == 0 ? 1 : -1, status[j]);
            // Some random triples have no such circle for this choice, and they are skipped.
            if (status[j] != 0) continue;
            EXPECT_GE(D(found[j].r), 0);
            for (int k = 0; k < 3; ++k) {
                const mpf_class dx = F(D(found[j].x)) - cx[k];
                const mpf_class dy = F(D(found[j].y)) - cy[k];
                const mpf_class d = sqrt(mpf_class(dx * dx + dy * dy, kBits));
                // Sign 1 asks for touching from outside, d = r + r[k]; sign -1 for d = r - r[k],
                // where the found circle encloses the given one.
                EXPECT_NEAR(Dbl(d - F(D(found[j].r)) - s[k] * r[k]), 0, 1e-8);
            }
        }
        if (status[0] == 0 && status[1] == 0 && !Near(found[0].r, D(found[1].r), 1e-9)) ++different;
    }
    // Guards against a solver that ignores the choice, and against a run in which nearly
    // everything was skipped.
    EXPECT_GT(different, 5);
}

TEST(GeoSolve, Linear3AndQuadratic) {
    GeoNum a[3][3] = {{N(1), N(0), N(0)}, {N(0), N(1), N(0)}, {N(0), N(0), N(1)}};
    GeoNum b[3] = {N(4), N(5), N(6)};
    GeoNum x[3];
    int singular = 9;
    EXPECT_EQ(geo_solve_linear3(x, singular, a, b), 0);
    EXPECT_EQ(singular, 0);
    EXPECT_TRUE(Near(x[2], 6));
    // The largest entry of the first column is 1E-31, which counts as no pivot at all.
    GeoNum z[3][3] = {{N("1E-31"), N(1), N(0)}, {N(0), N(1), N(0)}, {N(0), N(0), N(1)}};
    EXPECT_EQ(geo_solve_linear3(x, singular, z, b), 1);
    EXPECT_EQ(singular, 1);
    // Singular only in its last pivot: solved, the last unknown 0.
    GeoNum last[3][3] = {{N(1), N(0), N(0)}, {N(0), N(1), N(0)}, {N(1), N(1), N(0)}};
    // The third row is the sum of the first two, and 2 + 3 = 5 agrees with it, so the third
    // unknown is free and set to exactly 0.
    GeoNum c[3] = {N(2), N(3), N(5)};
    EXPECT_EQ(geo_solve_linear3(x, singular, last, c), 0);
    EXPECT_EQ(singular, 0);
    EXPECT_TRUE(Near(x[0], 2));
    EXPECT_TRUE(Near(x[1], 3));
    EXPECT_TRUE(Same(x[2], GEO_ZERO));

    struct Case {
        const char* a;
        double b, c;
        int count;
        double t1, t2;
    };
    // The larger root comes first when there are two. A leading coefficient of 0 or 1E-11 leaves
    // the linear equation 2t - 4 = 0. With a and b both 0 the count is still 1 and the root 0, so
    // the count alone doesn't prove a solution.
    const Case cases[] = {{"1", -3, 2, 2, 2, 1}, {"1", 2, 1, 1, -1, 0}, {"1", 0, 1, 0, 0, 0},
                          {"0", 2, -4, 1, 2, 2}, {"0", 0, 5, 1, 0, 0},  {"1E-11", 2, -4, 1, 2, 2}};
    for (const Case& c : cases) {
        GeoNum t1 = GEO_ZERO;
        GeoNum t2 = GEO_ZERO;
        EXPECT_EQ(geo_solve_quadratic(t1, t2, N(c.a), N(c.b), N(c.c)), c.count) << c.b;
        if (c.count >= 1) {
            EXPECT_TRUE(Near(t1, c.t1));
        }
        if (c.count == 2) {
            EXPECT_TRUE(Near(t2, c.t2));
        }
    }
    // A discriminant that is negative but inside the rejection bound (which grows with |b|) is a
    // double root, never an undefined one.
    GeoNum t1 = GEO_ZERO;
    GeoNum t2 = GEO_ZERO;
    // The discriminant is 1000000 - 1000000.000000002 = -2E-9, tiny beside b squared. Taken as 0,
    // it gives -1000 / 2 = -500.
    EXPECT_EQ(geo_solve_quadratic(t1, t2, N(1), N(1000), N("250000.0000000005")), 1);
    EXPECT_TRUE(Near(t1, -500, 1e-9));
}

TEST(GeoSolve, LineAndUnitCircle) {
    // Indices start at 1. The linear row says x1 + x2 = 1 and the quadric x1^2 + x2^2 - 1 = 0,
    // with the constant at [3][3]; the braces zero the entries that aren't set.
    GeoQuadricSystem system{};
    system.m[1][1] = N(1);
    system.m[1][2] = N(1);
    system.b[1] = N(1);
    system.q[1][1] = N(1);
    system.q[2][2] = N(1);
    system.q[3][3] = N(-1);
    GeoNum s1[5] = {};
    GeoNum s2[5] = {};
    int singular = 9;
    ASSERT_EQ(geo_solve_linear_quadric(s1, singular, 2, system, s2, 0), 2);
    EXPECT_EQ(singular, 0);
    EXPECT_TRUE(Near(s1[1], 0));
    EXPECT_TRUE(Near(s1[2], 1));
    EXPECT_TRUE(Near(s2[1], 1));
    EXPECT_TRUE(Near(s2[2], 0));
    // The line x1 = 1 touches the circle: x2 is the parameter, one solution (1, 0).
    GeoQuadricSystem touching{};
    touching.m[1][1] = N(1);
    touching.b[1] = N(1);
    touching.q[1][1] = N(1);
    touching.q[2][2] = N(1);
    touching.q[3][3] = N(-1);
    ASSERT_EQ(geo_solve_linear_quadric(s1, singular, 2, touching, s2, 0), 1);
    EXPECT_EQ(singular, 0);
    EXPECT_TRUE(Near(s1[1], 1));
    EXPECT_TRUE(Near(s1[2], 0));
    // Without a linear equation nothing ties the unknowns together, so there is no solution and
    // the singular flag is set.
    GeoQuadricSystem zero{};
    zero.q[1][1] = N(1);
    EXPECT_EQ(geo_solve_linear_quadric(s1, singular, 2, zero, s2, 0), 0);
    EXPECT_EQ(singular, 1);
}

}  // namespace
