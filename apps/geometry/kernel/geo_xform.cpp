/*
 * Builds, combines and applies affine maps of the plane, and measures distances and angles. A
 * record holds matrix a and its inverse b, both row by row for column vectors, with the
 * translation in entries 2 and 5 and a last row of (0, 0, 1) that the apply functions take for
 * granted. Builders supply both matrices or compose simpler maps, and geo_xform_finish then
 * derives det and scale from a. Points, circles and boxes are mapped through a, lines through b.
 * The line measurements give true distances only for unit normals.
 */
#include "apps/geometry/kernel/geo_xform.h"

#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"

using namespace geo_ops;

namespace {

void identity3(GeoNum m[9]) {
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? GEO_ONE : GEO_ZERO;
}

// The product is gathered in r before anything is written, so out may be the same array as p or q.
void multiply3(const GeoNum p[9], const GeoNum q[9], GeoNum out[9]) {
    GeoNum r[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[3 * i + j] = p[3 * i] * q[j] + p[3 * i + 1] * q[3 + j] + p[3 * i + 2] * q[6 + j];
        }
    }
    for (int i = 0; i < 9; ++i) out[i] = r[i];
}

// Nothing checks that b inverts a: the caller must pass a matching pair, or inversion and the
// mapping of lines go wrong while points still map correctly.
GeoTransform from_matrices(const GeoNum a[9], const GeoNum b[9]) {
    GeoTransform t{};
    for (int i = 0; i < 9; ++i) {
        t.a[i] = a[i];
        t.b[i] = b[i];
    }
    geo_xform_finish(t);
    return t;
}

}  // namespace

GeoTransform geo_xform_identity() {
    GeoTransform t{};
    identity3(t.a);
    identity3(t.b);
    geo_xform_finish(t);
    return t;
}

GeoTransform geo_xform_from_rows(const GeoPoint& r0, const GeoPoint& r1, const GeoPoint& t,
                                 const GeoPoint& s0, const GeoPoint& s1, const GeoPoint& u) {
    const GeoNum a[9] = {r0.x, r0.y, t.x, r1.x, r1.y, t.y, GEO_ZERO, GEO_ZERO, GEO_ONE};
    const GeoNum b[9] = {s0.x, s0.y, u.x, s1.x, s1.y, u.y, GEO_ZERO, GEO_ZERO, GEO_ONE};
    return from_matrices(a, b);
}

// Only the linear 2 x 2 part counts. The scale is the exact length factor for a similarity (a
// dilation by -3 has det 9 and scale 3) and the geometric mean of the factors for an uneven
// stretch (2 and 8 give 4). Call it after any change to a.
void geo_xform_finish(GeoTransform& t) {
    t.det = t.a[0] * t.a[4] - t.a[3] * t.a[1];
    const GeoNum magnitude = abs(t.det);
    t.scale = magnitude > GEO_TOLERANCE ? sqrt(magnitude) : GEO_ZERO;
}

// Swapping needs no division, so inverting twice gives back the same matrices. det has to be
// recomputed because it belongs to whichever matrix is now a.
void geo_xform_invert(GeoTransform& t) {
    for (int i = 0; i < 9; ++i) {
        const GeoNum swap = t.a[i];
        t.a[i] = t.b[i];
        t.b[i] = swap;
    }
    geo_xform_finish(t);
}

GeoTransform geo_xform_translation(const GeoPoint& v) {
    const GeoNum a[9] = {GEO_ONE, GEO_ZERO, v.x,      GEO_ZERO, GEO_ONE,
                         v.y,     GEO_ZERO, GEO_ZERO, GEO_ONE};
    const GeoNum b[9] = {GEO_ONE, GEO_ZERO, -v.x,     GEO_ZERO, GEO_ONE,
                         -v.y,    GEO_ZERO, GEO_ZERO, GEO_ONE};
    return from_matrices(a, b);
}

// The inverse is written as the transpose, which holds only when s s + c c = 1. With s = 1 and c =
// 0, (1, 0) goes to (0, 1), a counter-clockwise quarter turn.
GeoTransform geo_xform_rotation_cs(const GeoNum& s, const GeoNum& c) {
    const GeoNum a[9] = {c, -s, GEO_ZERO, s, c, GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE};
    const GeoNum b[9] = {c, s, GEO_ZERO, -s, c, GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE};
    return from_matrices(a, b);
}

GeoTransform geo_xform_rotation_origin(const GeoNum& angle) {
    return geo_xform_rotation_cs(geo_num_sin(angle), geo_num_cos(angle));
}

// Moves the centre to the origin, turns, and moves it back. A quarter turn about (2, 1) takes (3,
// 1) through (1, 0) and (0, 1) to (2, 2).
GeoTransform geo_xform_rotation(const GeoNum& angle, const GeoPoint& centre) {
    return geo_xform_compose(geo_xform_translation(centre),
                             geo_xform_compose(geo_xform_rotation_origin(angle),
                                               geo_xform_translation(geo_vec_negate(centre))));
}

// Both factors must be nonzero for b to be an inverse; negative factors are valid and mirror the
// axis.
GeoTransform geo_xform_scale(const GeoNum& sx, const GeoNum& sy) {
    const GeoNum a[9] = {sx,       GEO_ZERO, GEO_ZERO, GEO_ZERO, sy,
                         GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE};
    const GeoNum b[9] = {geo_num_reciprocal(sx),
                         GEO_ZERO,
                         GEO_ZERO,
                         GEO_ZERO,
                         geo_num_reciprocal(sy),
                         GEO_ZERO,
                         GEO_ZERO,
                         GEO_ZERO,
                         GEO_ONE};
    return from_matrices(a, b);
}

GeoTransform geo_xform_dilation(const GeoNum& k, const GeoPoint& centre) {
    return geo_xform_compose(
        geo_xform_translation(centre),
        geo_xform_compose(geo_xform_scale(k, k), geo_xform_translation(geo_vec_negate(centre))));
}

// A mirror is its own inverse, so the same matrix serves as a and b.
GeoTransform geo_xform_mirror_x() {
    const GeoNum a[9] = {GEO_MINUS_ONE, GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE,
                         GEO_ZERO,      GEO_ZERO, GEO_ZERO, GEO_ONE};
    return from_matrices(a, a);
}

GeoTransform geo_xform_mirror_y() {
    const GeoNum a[9] = {GEO_ONE,  GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_MINUS_ONE,
                         GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE};
    return from_matrices(a, a);
}

// Needs a unit normal. The linear rows become (a, b) and (-b, a), so the normal lands on (1, 0)
// and the x of a mapped point is its signed distance from the line.
GeoTransform geo_xform_line_to_axis(const GeoLine& line) {
    // R(-phi) with (cos phi, sin phi) = (a, b), after moving the foot of the origin to it.
    const GeoPoint foot = geo_line_foot_from_origin(line);
    return geo_xform_compose(geo_xform_rotation_cs(-line.b, line.a),
                             geo_xform_translation(geo_vec_negate(foot)));
}

// Carries the line onto the y-axis, mirrors x and carries it back, so no angle is computed. For
// the line x = 3, (5, 1) goes through (2, 1) and (-2, 1) to (1, 1).
GeoTransform geo_xform_reflect_line(const GeoLine& line) {
    const GeoTransform m = geo_xform_line_to_axis(line);
    GeoTransform back = m;
    geo_xform_invert(back);
    return geo_xform_compose(back, geo_xform_compose(geo_xform_mirror_x(), m));
}

// The signs of s are opposite to those in geo_xform_rotation_cs, as the turn runs from v to u.
// With u = (1, 0) and v = (0, 1), d = 0 and s = 1, and a takes (0, 1) to (1, 0).
GeoTransform geo_xform_turn(const GeoPoint& u, const GeoPoint& v) {
    const GeoNum d = u.x * v.x + u.y * v.y;
    const GeoNum s = u.x * v.y - u.y * v.x;
    const GeoNum a[9] = {d, s, GEO_ZERO, -s, d, GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE};
    const GeoNum b[9] = {d, -s, GEO_ZERO, s, d, GEO_ZERO, GEO_ZERO, GEO_ZERO, GEO_ONE};
    return from_matrices(a, b);
}

GeoTransform geo_xform_line_to_line(const GeoLine& l1, const GeoLine& l2,
                                    const GeoPoint& reference) {
    int parallel = 0;
    const GeoPoint x = geo_line_intersect(parallel, reference, l1, l2);
    if (parallel == 0) return geo_xform_rotation(geo_line_angle(l1, l2), x);
    if (geo_vec_dot(geo_line_normal(l1), geo_line_normal(l2)) > GEO_ZERO) {
        // With a shared normal n the lines are n . P = -c1 and n . P = -c2, so the shift along n
        // is c1 - c2: from x = 1 (c = -1) to x = 4 (c = -4) it is 3.
        return geo_xform_translation(geo_vec_scale(geo_line_normal(l1), l1.c - l2.c));
    }
    // Written with L2's normal, L1 has the constant -c1, so the mean is (c2 - c1) / 2. For (1, 0,
    // -1) and (-1, 0, 4), the lines x = 1 and x = 4, it is 2.5, giving x = 2.5.
    const GeoLine middle{l2.a, l2.b, (l2.c - l1.c) * GEO_HALF};
    return geo_xform_reflect_line(middle);
}

// S1 goes to P and S2 to Q, so corners in opposite order give a negative factor and a mirrored
// image: extents 2, 4 onto 10, -8 scale by 5 and -2. The failure flag is set but never cleared
// here, so the caller must zero it beforehand.
GeoTransform geo_xform_box_to_box(const GeoPoint& p, int& failure, const GeoPoint& s1,
                                  const GeoPoint& s2, const GeoPoint& q) {
    const GeoNum sx = s2.x - s1.x;
    const GeoNum sy = s2.y - s1.y;
    const GeoNum dx = q.x - p.x;
    const GeoNum dy = q.y - p.y;
    if (abs(sx) < GEO_TOLERANCE || abs(dx) < GEO_TOLERANCE || is_zero(sy) || is_zero(dy)) {
        failure = 1;
        return geo_xform_identity();
    }
    return geo_xform_compose(geo_xform_translation(p),
                             geo_xform_compose(geo_xform_scale(dx / sx, dy / sy),
                                               geo_xform_translation(geo_vec_negate(s1))));
}

GeoTransform geo_xform_compose(const GeoTransform& p, const GeoTransform& q) {
    GeoTransform t{};
    multiply3(p.a, q.a, t.a);
    // The inverse of a product is the product of the inverses in reverse order; keeping p.b first
    // would break the pair.
    multiply3(q.b, p.b, t.b);
    geo_xform_finish(t);
    return t;
}

GeoPoint geo_xform_apply_point(const GeoPoint& point, const GeoTransform& t) {
    const GeoPoint linear = geo_xform_apply_linear(point, t);
    return GeoPoint{linear.x + t.a[2], linear.y + t.a[5]};
}

// Leaves out the translation, as suits directions and differences of points; positions go through
// geo_xform_apply_point.
GeoPoint geo_xform_apply_linear(const GeoPoint& vector, const GeoTransform& t) {
    return GeoPoint{t.a[0] * vector.x + t.a[1] * vector.y, t.a[3] * vector.x + t.a[4] * vector.y};
}

// If P' = A P, then L . P = (L B) . P', so the image is the row L times b. Moving x = 1, stored as
// (1, 0, -1), by (3, 0) gives the constant -3 - 1 = -4, the line x = 4. Dividing all three numbers
// by the length keeps the line and makes the normal unit; in the short case c stays as computed.
GeoLine geo_xform_apply_line(const GeoLine& line, const GeoTransform& t) {
    GeoLine r{line.a * t.b[0] + line.b * t.b[3], line.a * t.b[1] + line.b * t.b[4],
              line.a * t.b[2] + line.b * t.b[5] + line.c};
    const GeoNum length = geo_vec_length(GeoPoint{r.a, r.b});
    if (length > GEO_TOLERANCE) {
        r = GeoLine{r.a / length, r.b / length, r.c / length};
    } else {
        r.a = GEO_ONE;
        r.b = GEO_ZERO;
    }
    return r;
}

// The result is a circle under any map. An uneven stretch, whose true image is an ellipse, gives
// the geometric-mean radius: factors 2 and 8 turn radius 1 into 4.
GeoCircle geo_xform_apply_circle(const GeoCircle& circle, const GeoTransform& t) {
    const GeoPoint centre = geo_xform_apply_point(geo_circle_centre(circle), t);
    return GeoCircle{centre.x, centre.y, abs(circle.r * t.scale)};
}

// All four corners are needed because a turn can make any of them extreme. The result can be
// larger than the image itself: a unit square turned by 45 degrees gives a box of side sqrt(2).
GeoBox geo_xform_apply_box(const GeoBox& box, const GeoTransform& t) {
    const GeoPoint corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    GeoBox out{};
    for (const GeoPoint& corner : corners) {
        geo_box_add_point(out, geo_xform_apply_point(corner, t));
    }
    return out;
}

void geo_xform_rows_a(const GeoTransform& t, GeoLine rows[3]) {
    for (int i = 0; i < 3; ++i) rows[i] = GeoLine{t.a[3 * i], t.a[3 * i + 1], t.a[3 * i + 2]};
}

void geo_xform_rows_b(const GeoTransform& t, GeoLine rows[3]) {
    for (int i = 0; i < 3; ++i) rows[i] = GeoLine{t.b[3 * i], t.b[3 * i + 1], t.b[3 * i + 2]};
}

GeoNum geo_point_distance(const GeoPoint& p, const GeoPoint& q) {
    return geo_vec_length(geo_vec_sub_rev(p, q));
}

GeoNum geo_point_circle_distance(const GeoPoint& p, const GeoCircle& circle) {
    return abs(geo_point_distance(p, geo_circle_centre(circle)) - circle.r);
}

GeoNum geo_line_circle_gap(const GeoCircle& circle, const GeoLine& line) {
    return abs(geo_line_eval(geo_circle_centre(circle), line)) - circle.r;
}

// The cross product of unit normals is the sine of the angle between the lines. For parallels the
// result is signed by L1's normal: x = 1 against x = 4 gives 3, the swapped call -3, so take abs
// where a length is wanted.
GeoNum geo_line_line_distance(const GeoLine& l1, const GeoLine& l2) {
    if (abs(geo_vec_cross(geo_line_normal(l1), geo_line_normal(l2))) >= GEO_PARALLEL_LIMIT) {
        return GEO_ZERO;
    }
    return geo_line_eval(geo_line_foot_from_origin(l2), l1);
}

// The cases are apart, C1 inside C2, C2 inside C1, and crossing, where the result is negative.
// Radii 1 and 5 with centres 2 apart give 5 - (1 + 2) = 2; radii 3 and 3 with centres 4 apart give
// 4 - 6 = -2.
GeoNum geo_circle_circle_gap(const GeoCircle& c1, const GeoCircle& c2) {
    const GeoNum d = geo_point_distance(geo_circle_centre(c1), geo_circle_centre(c2));
    if (d > c1.r + c2.r + GEO_TOLERANCE) return d - (c1.r + c2.r);
    if (c2.r > c1.r + d - GEO_TOLERANCE) return c2.r - (c1.r + d);
    if (c1.r > c2.r + d - GEO_TOLERANCE) return c1.r - (c2.r + d);
    return d - (c1.r + c2.r);
}

// Both end points count as between. The tolerance applies to the sum of lengths, so it is wider
// sideways: at the middle of a segment of length 2, an offset e adds about e e, and about 1e-5
// still passes.
bool geo_point_between(const GeoPoint& p, const GeoPoint& q, const GeoPoint& r) {
    const GeoNum sum = geo_point_distance(p, r) + geo_point_distance(r, q);
    return abs(sum - geo_point_distance(p, q)) <= GEO_TOLERANCE;
}

bool geo_point_closer_than(const GeoPoint& p, const GeoPoint& q, const GeoLine& line) {
    return geo_point_distance(p, q) < abs(geo_line_eval(p, line));
}

// x is passed before y, the reverse of the C library's atan2. Tiny angles are set to 0 before the
// negative test, otherwise -1e-12 would come out as nearly 2 pi.
GeoNum geo_vec_angle(const GeoPoint& v) {
    GeoNum angle = geo_num_atan2(v.x, v.y);
    if (abs(angle) < GEO_TOLERANCE) return GEO_ZERO;
    if (is_negative(angle)) angle = angle + GEO_TWO_PI;
    return angle;
}

// The wrap keeps the turn counter-clockwise across the positive x-axis: from 350 to 10 degrees the
// difference -340 becomes 20.
GeoNum geo_vec_angle_between(const GeoPoint& u, const GeoPoint& v) {
    GeoNum angle = geo_vec_angle(v) - geo_vec_angle(u);
    if (is_negative(angle)) angle = angle + GEO_TWO_PI;
    return angle;
}

// The normals carry direction, so one line stored with opposite normals gives pi, not 0.
GeoNum geo_line_angle(const GeoLine& l1, const GeoLine& l2) {
    return geo_vec_angle_between(geo_line_normal(l1), geo_line_normal(l2));
}
