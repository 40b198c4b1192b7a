/*
 * Builds lines, feet, crossings and side tests on records (a, b, c) whose value at a point is a x
 * + b y + c. With a unit normal that value is a signed distance, and the feet, reflections and
 * shifts rely on this. Constructions from points first check that a direction exists, then pass a
 * point and a normal to geo_line_from_point_normal. Shifted variants change c and reuse the plain
 * solver. Nothing is kept between calls, and degenerate input is answered with a fallback normal,
 * a foot or a flag.
 */
#include "apps/geometry/kernel/geo_lines.h"

#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"

using namespace geo_ops;

namespace {

bool coincide(const GeoPoint& d) {
    return geo_vec_max_abs(d) < GEO_TOLERANCE;
}

// For unit normals the cross product is the sine of the angle between them, so the limit is an
// angle of about 1e-6 radian. Opposite normals also count as parallel.
bool parallel_normals(const GeoLine& l1, const GeoLine& l2) {
    return abs(geo_vec_cross(geo_line_normal(l2), geo_line_normal(l1))) < GEO_PARALLEL_LIMIT;
}

int sign_of(const GeoNum& v) {
    return is_negative(v) ? -1 : 1;
}

}  // namespace

GeoLine geo_line_through_points(const GeoPoint& p, const GeoPoint& n0, const GeoPoint& q) {
    return geo_line_through_points_oriented(p, n0, q, 1);
}

// P = (0, 0) and Q = (2, 0) give the normal (0, 1) with order 1 and (0, -1) with order 0; the
// points of the line stay the same.
GeoLine geo_line_through_points_oriented(const GeoPoint& p, const GeoPoint& n0, const GeoPoint& q,
                                         int order) {
    const GeoPoint d = order <= 0 ? geo_vec_sub(p, q) : geo_vec_sub(q, p);
    GeoPoint normal = n0;
    if (!coincide(d)) {
        normal = GeoPoint{-d.y, d.x};
        geo_vec_normalize(normal);
    }
    return geo_line_from_point_normal(p, normal);
}

GeoLine geo_perpendicular_bisector(const GeoPoint& n0, const GeoPoint& p, const GeoPoint& q) {
    GeoLine line;
    geo_line_record_init(line);
    GeoPoint d = geo_vec_sub(q, p);
    if (coincide(d)) {
        line = geo_line_from_point_normal(p, n0);
    } else {
        geo_vec_normalize(d);
        line = geo_line_from_point_normal(geo_vec_midpoint(p, q), d);
    }
    return line;
}

// Subtracting the value times the normal lands on the line only when the normal is unit: for (0,
// 1, -2) and P = (3, 5) the value is 3 and the foot (3, 2).
GeoPoint geo_line_foot(const GeoPoint& p, const GeoLine& line) {
    const GeoNum value = geo_line_eval(p, line);
    return geo_vec_sub(p, geo_vec_scale(geo_line_normal(line), value));
}

GeoPoint geo_line_foot_offset(const GeoNum& d, const GeoPoint& p, const GeoLine& line) {
    return geo_line_foot(p, GeoLine{line.a, line.b, line.c - d});
}

GeoPoint geo_reflect_point(const GeoPoint& p, const GeoLine& line) {
    const GeoPoint foot = geo_line_foot(p, line);
    return geo_vec_sub(geo_vec_scale(foot, GEO_TWO), p);
}

GeoPoint geo_point_along(const GeoPoint& p, const GeoNum& d, const GeoPoint& q) {
    GeoPoint u = geo_vec_sub(q, p);
    geo_vec_normalize(u);
    return geo_vec_add(p, geo_vec_scale(u, d));
}

GeoPoint geo_line_intersect(int& flag, const GeoPoint& reference, const GeoLine& l1,
                            const GeoLine& l2) {
    flag = 0;
    const GeoPoint n1 = geo_line_normal(l1);
    const GeoPoint n2 = geo_line_normal(l2);
    const GeoNum d = geo_vec_cross(n2, n1);
    if (abs(d) < GEO_PARALLEL_LIMIT) {
        // Opposite normals describe the same line with c negated, so c2 takes the sign of the dot
        // product first: (0, 1, -2) and (0, -1, 2) give -2 + 2 = 0 and the flag stays 0.
        const GeoNum s = geo_vec_dot(n1, n2) > GEO_ZERO ? GEO_ONE : GEO_MINUS_ONE;
        if (!is_zero(s * l2.c - l1.c)) flag = 1;
        return geo_line_foot(reference, l1);
    }
    // a1 b2 - a2 b1 is -d; its reciprocal multiplies both Cramer numerators.
    const GeoNum k = geo_num_reciprocal(-d);
    // The lines (1, 0, -1) and (0, 1, -2) have k = 1 and meet at (1, 2).
    return GeoPoint{(l1.b * l2.c - l2.b * l1.c) * k, (l2.a * l1.c - l1.a * l2.c) * k};
}

GeoPoint geo_offset_lines_intersect(const GeoNum& d1, const GeoNum& d2, const GeoLine& l1,
                                    const GeoLine& l2, int& flag, const GeoPoint& reference) {
    return geo_line_intersect(flag, reference, GeoLine{l1.a, l1.b, l1.c - d1},
                              GeoLine{l2.a, l2.b, l2.c - d2});
}

GeoLine geo_line_at_angle(const GeoPoint& p, const GeoNum& theta, const GeoPoint& n) {
    const GeoTransform turn = geo_xform_rotation_cs(geo_num_sin(theta), geo_num_cos(theta));
    return geo_line_from_point_normal(p, geo_xform_apply_linear(n, turn));
}

GeoLine geo_line_at_angle_offset(const GeoPoint& p, const GeoNum& theta, const GeoPoint& n,
                                 const GeoNum& d) {
    GeoLine line = geo_line_at_angle(p, theta, n);
    line.c = line.c + d;
    return line;
}

GeoLine geo_line_parallel_at_distance(const GeoNum& d, const GeoPoint& p, const GeoPoint& v) {
    GeoPoint normal{-v.y, v.x};
    geo_vec_normalize(normal);
    GeoLine line = geo_line_from_point_normal(p, normal);
    // A positive d moves the line against its normal, to the right of v: v = (1, 0) through the
    // origin with d = 3 gives (0, 1, 3), the line y = -3.
    line.c = line.c + d;
    return line;
}

GeoLine geo_line_parallel_through(const GeoNum& d, const GeoLine& line, const GeoPoint& p) {
    return GeoLine{line.a, line.b, -(line.a * p.x + line.b * p.y) + d};
}

GeoLine geo_circle_offset(const GeoNum& d, const GeoLine& record) {
    return GeoLine{record.a, record.b, record.c - d};
}

// The radius is not clamped: 5 less 7 gives -2.
GeoCircle geo_circle_offset(const GeoNum& d, const GeoCircle& record) {
    return GeoCircle{record.x, record.y, record.r - d};
}

// The sum halves the angle when u and v have equal length; otherwise it leans towards the longer
// one.
GeoPoint geo_bisector_direction(const GeoPoint& u, int& flag, const GeoPoint& v) {
    flag = 0;
    GeoPoint s = geo_vec_add(u, v);
    if (geo_vec_max_abs(s) >= GEO_TOLERANCE) {
        geo_vec_normalize(s);
        return s;
    }
    if (coincide(v)) return v;
    flag = 1;
    return geo_vec_unit_normal(v);
}

GeoLine geo_angle_bisector_line(int& flag, const GeoLine& l1, int orientation1, const GeoLine& l2,
                                int orientation2) {
    GeoPoint n1 = geo_line_normal(l1);
    GeoPoint n2 = geo_line_normal(l2);
    if (orientation1 == -1) n1 = geo_vec_negate(n1);
    if (orientation2 == -1) n2 = geo_vec_negate(n2);
    // n1 goes in as v, so for opposite oriented normals the result is perpendicular to n1 and the
    // bisector crosses both lines at right angles.
    const GeoPoint normal = geo_bisector_direction(n2, flag, n1);
    const GeoPoint origin = geo_point_int(0, 0);
    GeoPoint point;
    if (parallel_normals(l1, l2)) {
        point = geo_vec_midpoint(geo_line_foot(origin, l1), geo_line_foot(origin, l2));
    } else {
        // A separate flag is needed because geo_line_intersect clears the one it gets, which would
        // wipe the result of geo_bisector_direction.
        int distinct = 0;
        point = geo_line_intersect(distinct, origin, l1, l2);
    }
    return geo_line_from_point_normal(point, normal);
}

int geo_point_side_of_line(const GeoPoint& x, const GeoPoint& a, const GeoPoint& b) {
    // When A and B coincide the normal (1, 0) stands in, so the side is then decided by x alone.
    const GeoLine line = geo_line_through_points(a, geo_point_int(1, 0), b);
    return is_negative(geo_vec_dot(geo_vec_sub(x, a), geo_line_normal(line))) ? -1 : 1;
}

int geo_point_side_of_line_pair(const GeoLine& l1, const GeoPoint& a, const GeoPoint& o,
                                const GeoLine& l2) {
    const GeoPoint ao = geo_vec_sub(a, o);
    if (parallel_normals(l1, l2)) return sign_of(geo_vec_cross(geo_line_normal(l2), ao));
    int distinct = 0;
    const GeoPoint x = geo_line_intersect(distinct, geo_point_int(0, 0), l1, l2);
    return sign_of(geo_vec_dot(ao, geo_vec_sub(x, o)));
}
