/*
 * Does the plane arithmetic on points, lines and circles held as plain number records. A line {a,
 * b, c} stands for a x + b y + c = 0, with (a, b) as its normal, and vectors share the point type.
 * Most functions return a new record; the in-place forms, the normalizers, setters, clears and
 * copies write through their first argument. Some line functions give a true distance or foot only
 * once geo_line_normalize has brought the normal to length one.
 */
#include "apps/geometry/kernel/geo_vec.h"

#include <cstring>

#include "apps/geometry/kernel/geo_ops.h"

using namespace geo_ops;

GeoPoint geo_point(const GeoNum& x, const GeoNum& y) {
    return GeoPoint{x, y};
}

GeoPoint geo_point_int(int32_t x, int32_t y) {
    return GeoPoint{num(x), num(y)};
}

GeoNum geo_vec_length(const GeoPoint& v) {
    return geo_num_sqrt(v.x * v.x + v.y * v.y);
}

GeoPoint geo_vec_negate(const GeoPoint& v) {
    return GeoPoint{-v.x, -v.y};
}

// Scales by the reciprocal of the length: (3, 4) has length 5, so k = 0.2 and the result is (0.6,
// 0.8). A vector no longer than GEO_TOLERANCE becomes (1, 0), so callers get a unit direction even
// from a zero vector.
void geo_vec_normalize(GeoPoint& v) {
    const GeoNum length = geo_vec_length(v);
    if (length > GEO_TOLERANCE) {
        const GeoNum k = geo_num_reciprocal(length);
        v = GeoPoint{v.x * k, v.y * k};
    } else {
        v = GeoPoint{GEO_ONE, GEO_ZERO};
    }
}

// The larger coordinate size, a cheap measure of magnitude without a square root: (-7, 3) gives 7.
GeoNum geo_vec_max_abs(const GeoPoint& v) {
    const GeoNum ax = abs(v.x);
    const GeoNum ay = abs(v.y);
    return ay > ax ? ay : ax;
}

// Turns v by a quarter turn to (-y, x) before normalizing: (3, 4) gives (-0.8, 0.6). A zero vector
// yields (1, 0), the fallback of geo_vec_normalize.
GeoPoint geo_vec_unit_normal(const GeoPoint& v) {
    GeoPoint n{-v.y, v.x};
    geo_vec_normalize(n);
    return n;
}

GeoPoint geo_vec_add(const GeoPoint& u, const GeoPoint& v) {
    return GeoPoint{u.x + v.x, u.y + v.y};
}

GeoPoint geo_vec_add_rev(const GeoPoint& u, const GeoPoint& v) {
    return GeoPoint{geo_num_add_rev(u.x, v.x), geo_num_add_rev(u.y, v.y)};
}

GeoPoint geo_vec_sub(const GeoPoint& u, const GeoPoint& v) {
    return GeoPoint{u.x - v.x, u.y - v.y};
}

GeoPoint geo_vec_sub_rev(const GeoPoint& u, const GeoPoint& v) {
    return GeoPoint{geo_num_sub_rev(u.x, v.x), geo_num_sub_rev(u.y, v.y)};
}

// The sum is complete before u is assigned, so u and v may be the same record. The result is 1 in
// every case and carries no status.
int geo_vec_add_in_place(GeoPoint& u, const GeoPoint& v) {
    u = geo_vec_add(u, v);
    return 1;
}

int geo_vec_sub_in_place(GeoPoint& u, const GeoPoint& v) {
    u = geo_vec_sub(u, v);
    return 1;
}

int geo_vec_scale_in_place(GeoPoint& v, const GeoNum& s) {
    v = geo_vec_scale(v, s);
    return 1;
}

GeoPoint geo_vec_scale(const GeoPoint& v, const GeoNum& s) {
    return GeoPoint{s * v.x, s * v.y};
}

int geo_vec_equal(const GeoPoint& u, const GeoPoint& v) {
    return geo_num_equal(u.x, v.x) && geo_num_equal(u.y, v.y) ? 1 : 0;
}

GeoNum geo_vec_cross(const GeoPoint& u, const GeoPoint& v) {
    return geo_num_sub_rev(u.x * v.y, u.y * v.x);
}

GeoNum geo_vec_dot(const GeoPoint& u, const GeoPoint& v) {
    return u.x * v.x + u.y * v.y;
}

GeoPoint geo_vec_midpoint(const GeoPoint& p, const GeoPoint& q) {
    return GeoPoint{(p.x + q.x) * GEO_HALF, (p.y + q.y) * GEO_HALF};
}

// Starts as the line x = 0 rather than as zeros, so the normal already has length one.
void geo_line_record_init(GeoLine& line) {
    line = GeoLine{GEO_ONE, GEO_ZERO, GEO_ZERO};
}

// Writes zero bytes over the whole record, which requires it to stay plain data without owned
// resources. The result has no normal, so it describes no line until it is set.
void geo_line_clear(GeoLine& record) {
    std::memset(&record, 0, sizeof record);
}

void geo_line_clear(GeoCircle& record) {
    std::memset(&record, 0, sizeof record);
}

void geo_point_clear(GeoPoint& p) {
    std::memset(&p, 0, sizeof p);
}

void geo_line_set(GeoLine& line, const GeoNum& a, const GeoNum& b, const GeoNum& c) {
    line = GeoLine{a, b, c};
}

GeoLine geo_line_int(int32_t a, int32_t b, int32_t c) {
    return GeoLine{num(a), num(b), num(c)};
}

// The destination is cleared before the source is read, so the two must be different records.
void geo_circle_copy(GeoCircle& destination, const GeoCircle& source) {
    geo_line_clear(destination);
    destination = source;
}

// The same set of points with the normal reversed, so the two sides of the line change sign.
void geo_line_negate(GeoLine& destination, const GeoLine& source) {
    destination = GeoLine{-source.a, -source.b, -source.c};
}

// Chooses c so that p satisfies the equation: p = (2, 3) and n = (0, 1) give {0, 1, -3}, the line
// y = 3. The normal is taken as it is, without scaling.
GeoLine geo_line_from_point_normal(const GeoPoint& p, const GeoPoint& n) {
    return GeoLine{n.x, n.y, -geo_vec_dot(n, p)};
}

GeoNum geo_line_eval_ab(const GeoLine& line, const GeoPoint& p) {
    return geo_num_add_rev(line.a * p.x, line.b * p.y);
}

// Zero on the line, with opposite signs on its two sides. The size grows with the length of the
// normal, so it is a distance only for a normalized line.
GeoNum geo_line_eval(const GeoPoint& p, const GeoLine& line) {
    return geo_line_eval_ab(line, p) + line.c;
}

// Scales c together with the normal, which keeps the same points on the line: {3, 4, 10} becomes
// {0.6, 0.8, 2}. A normal shorter than GEO_TOLERANCE leaves the record unchanged.
void geo_line_normalize(GeoLine& line) {
    const GeoNum length = geo_vec_length(GeoPoint{line.a, line.b});
    if (length < GEO_TOLERANCE) return;
    const GeoNum k = geo_num_reciprocal(length);
    line = GeoLine{line.a * k, line.b * k, line.c * k};
}

// Needs a normalized line, since it does not divide by a^2 + b^2. For {0.6, 0.8, 2} the foot is
// (-1.2, -1.6).
GeoPoint geo_line_foot_from_origin(const GeoLine& line) {
    return GeoPoint{-(line.c * line.a), -(line.c * line.b)};
}

GeoPoint geo_line_normal(const GeoLine& line) {
    return GeoPoint{line.a, line.b};
}

// The third number of the result is x^2 + y^2 - r^2, the power of the origin, and not a radius:
// centre (3, 4) with radius 2 gives 21. Don't pass it where a circle with a radius is expected.
GeoCircle geo_circle_power_record(const GeoCircle& circle) {
    return GeoCircle{circle.x, circle.y,
                     circle.x * circle.x + circle.y * circle.y - circle.r * circle.r};
}

GeoCircle geo_circle_make(const GeoPoint& centre, const GeoNum& radius) {
    return GeoCircle{centre.x, centre.y, radius};
}

GeoPoint geo_circle_centre(const GeoCircle& circle) {
    return GeoPoint{circle.x, circle.y};
}

// Takes the first three numbers as they stand, without checking what kind of object the record
// holds; the caller must know that they form a line. The circle and point readers below work the
// same way.
GeoLine geo_record_numbers(const GeoRecord& record) {
    return GeoLine{record.n[0], record.n[1], record.n[2]};
}

GeoCircle geo_record_circle(const GeoRecord& record) {
    return GeoCircle{record.n[0], record.n[1], record.n[2]};
}

GeoPoint geo_record_point(const GeoRecord& record) {
    return GeoPoint{record.n[0], record.n[1]};
}

void geo_line_copy(GeoLine& destination, const GeoLine& source) {
    destination = source;
}

void geo_point_copy(GeoPoint& destination, const GeoPoint& source) {
    destination = source;
}

void geo_segment_copy(GeoSegment& destination, const GeoSegment& source) {
    destination = source;
}

void geo_conic_copy(GeoConic& destination, const GeoConic& source) {
    destination = source;
}

// Copies field by field, so a field added to GeoTransform needs its own line here.
void geo_xform_copy_init(GeoTransform& destination, const GeoTransform& source) {
    for (int i = 0; i < 9; ++i) destination.a[i] = source.a[i];
    for (int i = 0; i < 9; ++i) destination.b[i] = source.b[i];
    destination.det = source.det;
    destination.scale = source.scale;
}

void geo_box_clear(GeoBox& box) {
    std::memset(&box, 0, sizeof box);
}
