/*
 * Finds intersection points of circles and lines, lines at given distances from two points, and
 * circles that meet three conditions. The circle constructions reduce the conditions to two linear
 * rows in (x, y, R) and one quadratic circle condition, solve these, and pick between two
 * solutions by a sign label. The functions ending in _side run the same solver to learn which
 * label a given point stands for. Row order and the choice of quadratic condition must therefore
 * agree between a construction and its side function, since swapping the rows flips the labels.
 * Status 0 means solved; the point functions report failure with -1 and the circle and line
 * constructions with a nonzero status.
 */
#include "apps/geometry/kernel/geo_intersect.h"

#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_solve.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

using namespace geo_ops;

void geo_circle_circle_point(const GeoNum& r2, int& status, GeoPoint& out, const GeoPoint& c1,
                             const GeoNum& r1, const GeoPoint& c2, int side,
                             const GeoPoint& reference) {
    status = 0;
    const GeoPoint delta = geo_vec_sub_rev(c2, c1);
    const GeoNum d = geo_vec_length(delta);
    // Concentric circles have no centre direction, so the reference point supplies one. This must
    // come before the reciprocal of d.
    if (d < GEO_TOLERANCE) {
        if (abs(r2 - r1) > GEO_TOLERANCE) status = -1;
        out = geo_point_along(c1, r1, reference);
        return;
    }
    const GeoPoint u = geo_vec_scale(delta, geo_num_reciprocal(d));
    // Both touching cases are handled before the general formula, where rounding could push h2
    // below the tolerance and report a miss.
    if (abs(d - (r1 + r2)) < GEO_TOLERANCE) {
        out = geo_vec_add(c1, geo_vec_scale(u, r1));
        return;
    }
    if (abs(d - abs(r1 - r2)) < GEO_TOLERANCE) {
        // When the first circle is the smaller one, the contact lies on the side away from c2.
        // With c1 = (0,0), r1 = 1, c2 = (2,0), r2 = 3, k is -1 and the point is (-1,0), at
        // distance 3 from c2.
        const GeoNum k = r1 < r2 ? -r1 : r1;
        out = geo_vec_add(c1, geo_vec_scale(u, k));
        return;
    }
    // a is the distance from c1 along the centre line to the common chord, and h is half that
    // chord. Radii 3 and 4 at distance 5 give a = 1.8, h2 = 9 - 3.24 = 5.76 and h = 2.4.
    const GeoNum a = (r1 * r1 - r2 * r2 + d * d) / (GEO_TWO * d);
    const GeoNum h2 = r1 * r1 - a * a;
    // The circles lie apart or one inside the other; out is not written on this path.
    if (h2 < GEO_TOLERANCE) {
        status = -1;
        return;
    }
    const GeoNum h = sqrt(h2);
    const GeoPoint v = geo_vec_unit_normal(u);
    out = geo_vec_add(geo_vec_add(c1, geo_vec_scale(u, a)), geo_vec_scale(v, num(side) * h));
}

void geo_line_circle_point(const GeoPoint& centre, int& status, GeoPoint& out, const GeoNum& r,
                           const GeoLine& line, int side) {
    status = 0;
    const GeoPoint foot = geo_line_foot(centre, line);
    // Set early so that a tangent line returns the foot as its contact point, and a miss still
    // leaves the foot in out along with status -1.
    out = foot;
    // Serves as a signed distance, which requires (a, b) of the line to have length 1. The step
    // along (-b, a) below relies on the same.
    const GeoNum f = geo_line_eval(centre, line);
    if (abs(r - abs(f)) <= GEO_TOLERANCE) return;
    if (abs(f) > abs(r)) {
        status = -1;
        return;
    }
    const GeoNum h = sqrt(r * r - f * f);
    // For centre (0,0), r = 5 and the line y = 3 as (0, 1, -3), f is -3 and h is 4, so side 1
    // gives (-4,3) and side -1 gives (4,3).
    out = geo_vec_add(foot, geo_vec_scale(GeoPoint{-line.b, line.a}, num(side) * h));
}

void geo_offset_line_circle_point(const GeoNum& d, int& status, const GeoPoint& centre,
                                  GeoPoint& out, const GeoNum& r, const GeoLine& line, int side) {
    geo_line_circle_point(centre, status, out, r, geo_circle_offset(d, line), side);
}

void geo_line_at_distances(const GeoPoint& p1, const GeoNum& d1, GeoLine& out, const GeoPoint& p2,
                           const GeoNum& d2, int choice, int& status, const GeoLine& fallback) {
    status = 0;
    // Both distances zero means the line runs through both points. The fallback's normal then
    // settles its orientation.
    if (abs(d2) < GEO_TOLERANCE && is_zero(d1)) {
        out = geo_line_through_points_oriented(p1, geo_line_normal(fallback), p2, -choice);
        return;
    }
    const GeoPoint d = geo_vec_sub(p2, p1);
    const GeoNum delta = geo_vec_dot(d, d);
    const GeoNum gap = d2 - d1;
    // With coinciding points the two distances must be equal, and the direction is free, so it is
    // borrowed from the fallback. This also keeps delta out of the divisions below.
    if (is_zero(delta)) {
        if (is_zero(gap)) {
            out = geo_line_parallel_through(d2, fallback, p2);
        } else {
            status = 1;
            out = fallback;
        }
        return;
    }
    // t is 1 - (gap / distance)^2. It turns negative when the two distances differ by more than
    // the points are apart, and then no such line exists.
    const GeoNum t = (delta - gap * gap) / delta;
    if (t < -GEO_TOLERANCE) {
        status = 1;
        out = fallback;
        return;
    }
    // A t within the tolerance of zero counts as zero, which avoids the root of a slightly
    // negative number.
    const GeoNum root = t < GEO_TOLERANCE ? GEO_ZERO : sqrt(delta - gap * gap) / delta;
    const GeoPoint turned{-d.y, d.x};
    // n is a unit normal whose product with d equals gap. For p1 = (0,0), p2 = (5,0), d1 = 1, d2 =
    // 4 and choice 1 it is (0.6, -0.8); with c = 1 the line evaluates to 1 at p1 and 3 + 1 = 4 at
    // p2.
    const GeoPoint n =
        geo_vec_sub(geo_vec_scale(d, gap / delta), geo_vec_scale(turned, num(choice) * root));
    out = GeoLine{n.x, n.y, d1 - geo_vec_dot(n, p1)};
}

namespace {

// A linear row in (x, y, R) and its right-hand side.
struct Row {
    // GeoLine is used here as a plain triple: a, b and c multiply x, y and R.
    GeoLine coefficients;
    GeoNum rhs;
};

// Each condition reads |X - centre|^2 = (R + sign * d)^2, or = d^2 when sign is 0. Subtracting j
// from i cancels the squares of x, y and R. Centres (0,0) and (4,0) with equal signs and d = 1
// leave 8x = 16, so x = 2.
Row circle_difference(const GeoCircleCondition& i, const GeoCircleCondition& j) {
    const GeoPoint dc = geo_vec_sub(j.centre, i.centre);
    const GeoNum si = num(i.sign) * i.d;
    const GeoNum sj = num(j.sign) * j.d;
    return Row{
        GeoLine{GEO_TWO * dc.x, GEO_TWO * dc.y, GEO_TWO * (sj - si)},
        geo_vec_dot(j.centre, j.centre) - geo_vec_dot(i.centre, i.centre) + i.d * i.d - j.d * j.d};
}

// Encodes a*x + b*y + c = side * (flag * R + d). A flag of 0 drops R, which fixes the centre's
// distance from the line at d.
Row line_row(const GeoLineCondition& l) {
    const GeoNum side = num(l.side);
    return Row{GeoLine{l.line.a, l.line.b, -(side * num(l.flag))}, side * l.d - l.line.c};
}

// Two circle conditions can be subtracted into a linear row only when the radius enters both
// alike (the R^2 terms cancel).
bool comparable(const GeoCircleCondition& i, const GeoCircleCondition& j) {
    return (i.sign == 0) == (j.sign == 0);
}

// The sign with which the circle condition grows, at a solution, along the line of solutions
// (the cross product of the two rows' coefficient vectors). The two solutions of a pair always
// carry opposite signs, and a solution keeps its sign as the figure moves, also when the other
// solution runs off through infinity (the quadratic along the line turns linear there): the
// sign names the solution where the order of the two along the line would swap.
int label_of(const GeoCircle& s, const Row& first, const Row& second,
             const GeoCircleCondition& condition) {
    const GeoLine& n1 = first.coefficients;
    const GeoLine& n2 = second.coefficients;
    const GeoNum wx = n1.b * n2.c - n1.c * n2.b;
    const GeoNum wy = n1.c * n2.a - n1.a * n2.c;
    const GeoNum wr = n1.a * n2.b - n1.b * n2.a;
    // Half the rate at which |X - centre|^2 - (R + sign * d)^2 changes along the solution line.
    // For a fixed circle about the origin with the line running along x, the solutions x = 3 and x
    // = -3 get labels 1 and -1. A zero rate counts as 1.
    GeoNum growth = (s.x - condition.centre.x) * wx + (s.y - condition.centre.y) * wy;
    if (condition.sign != 0) growth = growth - (s.r + num(condition.sign) * condition.d) * wr;
    return is_negative(growth) ? -1 : 1;
}

// The solutions of two rows with a circle condition, by their labels: the one of label +1 in
// plus, the other in minus (both the same single solution when there is one; its label in
// single_label).
int solve_labelled(const Row& first, const Row& second, const GeoCircleCondition& condition,
                   GeoCircle& plus, GeoCircle& minus, int& single_label) {
    const GeoLine rows[2] = {first.coefficients, second.coefficients};
    const GeoNum rhs[2] = {first.rhs, second.rhs};
    const int count = geo_solve_circle_system(rows, rhs, condition, plus, minus);
    single_label = 1;
    if (count == 1) single_label = label_of(plus, first, second, condition);
    // Checking one solution is enough, because the two carry opposite labels.
    if (count == 2 && label_of(plus, first, second, condition) < 0) {
        const GeoCircle swap = plus;
        plus = minus;
        minus = swap;
    }
    return count;
}

// The admissible solution (R not negative) of the choice (the label); the other one when only
// it is admissible.
void pick(int count, const GeoCircle& plus, const GeoCircle& minus, int choice, GeoCircle& out,
          int& status) {
    // On failure out is left as it was, so the caller must have preset it.
    if (count == 0) {
        status = 1;
        return;
    }
    // Radius 0 passes as admissible, so a circle shrunk to a point is still returned.
    const bool plus_ok = !is_negative(plus.r);
    if (count == 1) {
        if (plus_ok) {
            out = plus;
        } else {
            status = 1;
        }
        return;
    }
    const bool minus_ok = !is_negative(minus.r);
    if (plus_ok && minus_ok) {
        out = choice < 0 ? minus : plus;
    } else if (plus_ok) {
        out = plus;
    } else if (minus_ok) {
        out = minus;
    } else {
        status = 1;
    }
}

// The choice that X stands for: the label of the solution nearer to it (of the only one when
// there is one).
int side_of(const Row& first, const Row& second, const GeoCircleCondition& condition,
            const GeoPoint& x) {
    GeoCircle plus{};
    GeoCircle minus{};
    int single = 1;
    const int count = solve_labelled(first, second, condition, plus, minus, single);
    // With a single solution this is its own label, and with none the default 1. Radii are not
    // checked here; with two solutions just the distance to the centres decides, and a tie gives
    // 1.
    if (count < 2) return single;
    const GeoNum to_plus = geo_point_distance(x, geo_circle_centre(plus));
    const GeoNum to_minus = geo_point_distance(x, geo_circle_centre(minus));
    return to_minus < to_plus ? -1 : 1;
}

void solve_and_pick(const Row& first, const Row& second, const GeoCircleCondition& condition,
                    int choice, GeoCircle& out, int& status) {
    // The unit circle at the origin is what the caller gets together with status 1 when nothing
    // can be picked.
    out = GeoCircle{GEO_ZERO, GEO_ZERO, GEO_ONE};
    status = 0;
    GeoCircle plus{};
    GeoCircle minus{};
    int single = 1;
    const int count = solve_labelled(first, second, condition, plus, minus, single);
    pick(count, plus, minus, choice, out, status);
}

GeoCircleCondition signed_condition(const GeoPoint& c, const GeoNum& r, int s) {
    return GeoCircleCondition{c, r, s};
}

}  // namespace

int geo_solve_circle_system(const GeoLine rows[2], const GeoNum rhs[2],
                            const GeoCircleCondition& condition, GeoCircle& s1, GeoCircle& s2) {
    // The solver's arrays are filled from index 1: rows 1 and 2 hold the linear equations, and
    // columns 1 to 3 stand for x, y and R. The braces zero the remaining entries.
    GeoQuadricSystem system{};
    for (int r = 0; r < 2; ++r) {
        system.m[r + 1][1] = rows[r].a;
        system.m[r + 1][2] = rows[r].b;
        system.m[r + 1][3] = rows[r].c;
        system.b[r + 1] = rhs[r];
    }
    GeoNum p[5] = {GEO_ZERO, condition.centre.x, condition.centre.y, GEO_ZERO, GEO_ZERO};
    GeoNum a[5] = {};
    GeoNum b[5] = {};
    int singular = 0;
    int count = 0;
    if (condition.sign != 0) {
        // (s R + d)^2 = (R + s d)^2: the cone with its apex at R = -s d.
        p[3] = -(num(condition.sign) * condition.d);
        count = geo_quadric_circle_signed(system, a, b, singular, p, GEO_ZERO);
    } else {
        // With sign 0 the radius does not enter the condition, so the surface in (x, y, R) is a
        // cylinder of radius |d| around the centre.
        count = geo_quadric_circle(system, a, b, singular, p, abs(condition.d));
    }
    // s1 and s2 stay unwritten here, so callers must look at the count first.
    if (singular != 0) return 0;
    s1 = GeoCircle{a[1], a[2], a[3]};
    // A single solution is copied into both outputs, so either can be read.
    s2 = count == 2 ? GeoCircle{b[1], b[2], b[3]} : s1;
    return count;
}

void geo_circle_three_circles(const GeoPoint& c1, const GeoNum& r2, GeoCircle& out,
                              const GeoNum& r1, int s1, const GeoPoint& c2, int s2,
                              const GeoPoint& c3, const GeoNum& r3, int s3, int choice,
                              int& status) {
    const GeoCircleCondition k1 = signed_condition(c1, r1, s1);
    const GeoCircleCondition k2 = signed_condition(c2, r2, s2);
    const GeoCircleCondition k3 = signed_condition(c3, r3, s3);
    out = GeoCircle{GEO_ZERO, GEO_ZERO, GEO_ONE};
    status = 0;
    // Two checks cover all three conditions, since being alike carries over from k1 to k3 through
    // k2.
    if (!comparable(k1, k2) || !comparable(k2, k3)) {
        status = 1;
        return;
    }
    // k2 is in both differences and is also the quadratic condition: once it holds, the two rows
    // force k1 and k3 to hold as well.
    solve_and_pick(circle_difference(k1, k2), circle_difference(k2, k3), k2, choice, out, status);
}

void geo_circle_two_circles_line(const GeoCircleCondition& first, const GeoCircleCondition& second,
                                 const GeoLineCondition& line, int choice, GeoCircle& out,
                                 int& status) {
    out = GeoCircle{GEO_ZERO, GEO_ZERO, GEO_ONE};
    status = 0;
    if (!comparable(first, second)) {
        status = 1;
        return;
    }
    solve_and_pick(circle_difference(first, second), line_row(line), first, choice, out, status);
}

void geo_circle_circle_two_lines(const GeoCircleCondition& circle, const GeoLineCondition& first,
                                 const GeoLineCondition& second, int choice, GeoCircle& out,
                                 int& status) {
    // Both rows are linear from the start, so no comparable check is needed and any sign of the
    // circle condition is accepted.
    solve_and_pick(line_row(first), line_row(second), circle, choice, out, status);
}

void geo_circle_three_lines(const GeoNum& r1, const GeoLine& l2, GeoCircle& out, const GeoLine& l1,
                            int f1, int s1, const GeoNum& r2, int f2, int s2, const GeoLine& l3,
                            const GeoNum& r3, int f3, int s3, int& status) {
    // Three lines give a fully linear system with at most one solution, hence no choice parameter.
    // For x = 0 and y = 0 with side 1, x = 4 with side -1, flags 1 and distances 0, the rows x - R
    // = 0, y - R = 0 and x + R = 4 give centre (2,2) and radius 2.
    const Row rows[3] = {line_row(GeoLineCondition{l1, r1, f1, s1}),
                         line_row(GeoLineCondition{l2, r2, f2, s2}),
                         line_row(GeoLineCondition{l3, r3, f3, s3})};
    const GeoLine a[3] = {rows[0].coefficients, rows[1].coefficients, rows[2].coefficients};
    const GeoNum b[3] = {rows[0].rhs, rows[1].rhs, rows[2].rhs};
    GeoNum x[3] = {GEO_ZERO, GEO_ZERO, GEO_ONE};
    int singular = 0;
    status = geo_solve_linear3(x, singular, a, b);
    // When the system cannot be solved, out keeps the caller's value.
    if (status == 0) out = GeoCircle{x[0], x[1], x[2]};
}

int geo_three_circle_side(const GeoPoint& x, const GeoPoint& c1, const GeoNum& r1,
                          const GeoPoint& c2, const GeoNum& r2, const GeoPoint& c3,
                          const GeoNum& r3) {
    // All signs are 1, meaning centre distances of R + r, so the conditions are comparable without
    // a test.
    const GeoCircleCondition k1 = signed_condition(c1, r1, 1);
    const GeoCircleCondition k2 = signed_condition(c2, r2, 1);
    const GeoCircleCondition k3 = signed_condition(c3, r3, 1);
    return side_of(circle_difference(k1, k2), circle_difference(k2, k3), k2, x);
}

int geo_two_circles_line_side(const GeoPoint& x, const GeoCircleCondition& first,
                              const GeoCircleCondition& second, const GeoLineCondition& line) {
    // A mixed pair has no linear row; geo_circle_two_circles_line refuses the same pairs, so the
    // default label serves.
    if (!comparable(first, second)) return 1;
    return side_of(circle_difference(first, second), line_row(line), first, x);
}

int geo_circle_two_lines_side(const GeoPoint& x, const GeoCircleCondition& circle,
                              const GeoLineCondition& first, const GeoLineCondition& second) {
    // Keep this row order equal to that in geo_circle_circle_two_lines, or the stored choice would
    // select the other circle.
    return side_of(line_row(first), line_row(second), circle, x);
}
