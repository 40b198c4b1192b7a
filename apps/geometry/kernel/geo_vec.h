// 2-D vector arithmetic and line-record operations of the geometry kernel, and the small record
// copies and clears the model shares. Points double as vectors; lines made here keep (a, b) a
// unit normal (through two points, from a point and a unit normal, geo_line_normalize).
//
// Nothing fails: infinite and undefined components flow through the geometry numbers. Two
// points coincide when geo_vec_max_abs of their difference is below 1e-10 (not the Euclidean
// length). Distances between two points use the second subtraction (geo_vec_sub_rev), whose
// cancelled differences are exactly 0.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"

// --- Vectors ------------------------------------------------------------------------------------

GeoPoint geo_point(const GeoNum& x, const GeoNum& y);
GeoPoint geo_point_int(int32_t x, int32_t y);
// sqrt(x x + y y); 0 when the square is below the square-root floor 1e-15.
GeoNum geo_vec_length(const GeoPoint& v);
GeoPoint geo_vec_negate(const GeoPoint& v);
// In place: v / |v| (the reciprocal formed once) when |v| > 1e-10, else (1, 0).
void geo_vec_normalize(GeoPoint& v);
// max(|x|, |y|), compared with the tolerance to tell coincident points.
GeoNum geo_vec_max_abs(const GeoPoint& v);
// (-y, x) made unit: v turned a quarter counter-clockwise, (1, 0) for a short v.
GeoPoint geo_vec_unit_normal(const GeoPoint& v);
GeoPoint geo_vec_add(const GeoPoint& u, const GeoPoint& v);
GeoPoint geo_vec_add_rev(const GeoPoint& u, const GeoPoint& v);
GeoPoint geo_vec_sub(const GeoPoint& u, const GeoPoint& v);
// u - v through the second subtraction: a component that cancels below about 13 significant
// digits is exactly 0.
GeoPoint geo_vec_sub_rev(const GeoPoint& u, const GeoPoint& v);
int geo_vec_add_in_place(GeoPoint& u, const GeoPoint& v);
int geo_vec_sub_in_place(GeoPoint& u, const GeoPoint& v);
int geo_vec_scale_in_place(GeoPoint& v, const GeoNum& s);
GeoPoint geo_vec_scale(const GeoPoint& v, const GeoNum& s);
// 1 when both components are exactly equal, else 0.
int geo_vec_equal(const GeoPoint& u, const GeoPoint& v);
// u.x v.y - u.y v.x (the final subtraction the second one).
GeoNum geo_vec_cross(const GeoPoint& u, const GeoPoint& v);
GeoNum geo_vec_dot(const GeoPoint& u, const GeoPoint& v);
// ((x1 + x2) x 0.5, (y1 + y2) x 0.5).
GeoPoint geo_vec_midpoint(const GeoPoint& p, const GeoPoint& q);

// --- Line and circle records -------------------------------------------------------------------

// L := (1, 0, 0), the line x = 0.
void geo_line_record_init(GeoLine& line);
// All 36 bytes zero (a line or a circle record).
void geo_line_clear(GeoLine& record);
void geo_line_clear(GeoCircle& record);
void geo_point_clear(GeoPoint& p);
void geo_line_set(GeoLine& line, const GeoNum& a, const GeoNum& b, const GeoNum& c);
GeoLine geo_line_int(int32_t a, int32_t b, int32_t c);
void geo_circle_copy(GeoCircle& destination, const GeoCircle& source);
// (-a, -b, -c): the same line with the opposite normal.
void geo_line_negate(GeoLine& destination, const GeoLine& source);
// (n.x, n.y, -(n . P)); unit only when n is.
GeoLine geo_line_from_point_normal(const GeoPoint& p, const GeoPoint& n);
// a P.x + b P.y (second addition).
GeoNum geo_line_eval_ab(const GeoLine& line, const GeoPoint& p);
// a x + b y + c: the signed distance of P for a unit normal.
GeoNum geo_line_eval(const GeoPoint& p, const GeoLine& line);
// In place: (a, b, c) / |(a, b)| unless |(a, b)| < 1e-10.
void geo_line_normalize(GeoLine& line);
// (-c a, -c b): the foot of the perpendicular from the origin for a unit normal.
GeoPoint geo_line_foot_from_origin(const GeoLine& line);
GeoPoint geo_line_normal(const GeoLine& line);
// (x, y, x x + y y - r r): the constant term of the circle's equation in place of the radius.
GeoCircle geo_circle_power_record(const GeoCircle& circle);
GeoCircle geo_circle_make(const GeoPoint& centre, const GeoNum& radius);
GeoPoint geo_circle_centre(const GeoCircle& circle);
// The three numbers of a geometry record as a line (or circle) record.
GeoLine geo_record_numbers(const GeoRecord& record);
GeoCircle geo_record_circle(const GeoRecord& record);
GeoPoint geo_record_point(const GeoRecord& record);
void geo_line_copy(GeoLine& destination, const GeoLine& source);
void geo_point_copy(GeoPoint& destination, const GeoPoint& source);
void geo_segment_copy(GeoSegment& destination, const GeoSegment& source);
void geo_conic_copy(GeoConic& destination, const GeoConic& source);
void geo_xform_copy_init(GeoTransform& destination, const GeoTransform& source);
// All 52 bytes zero: the empty box.
void geo_box_clear(GeoBox& box);
