// Transform records (GeoTransform: an affine 3 x 3 matrix with its inverse, determinant and
// length factor) and the measuring functions that the measurements, relations and kernel share:
// distances between points, lines and circles, and angles of vectors and lines (radians).
// Every builder fills the matrix and its inverse together; det and scale are recomputed from
// the matrix after every change. Products are compositions, the right-hand factor applied first.
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// --- Building records -------------------------------------------------------------------------

GeoTransform geo_xform_identity();
// A rows (r0.x, r0.y, t.x), (r1.x, r1.y, t.y), (0, 0, 1); B likewise from s0, s1, u.
GeoTransform geo_xform_from_rows(const GeoPoint& r0, const GeoPoint& r1, const GeoPoint& t,
                                 const GeoPoint& s0, const GeoPoint& s1, const GeoPoint& u);
// det = A00 A11 - A10 A01; scale = sqrt(|det|) when |det| > 1e-10, else 0.
void geo_xform_finish(GeoTransform& t);
// Exchanges A and B, then finishes.
void geo_xform_invert(GeoTransform& t);
GeoTransform geo_xform_translation(const GeoPoint& v);
// Rotation about the origin with sine s and cosine c.
GeoTransform geo_xform_rotation_cs(const GeoNum& s, const GeoNum& c);
GeoTransform geo_xform_rotation_origin(const GeoNum& angle);
GeoTransform geo_xform_rotation(const GeoNum& angle, const GeoPoint& centre);
GeoTransform geo_xform_scale(const GeoNum& sx, const GeoNum& sy);
GeoTransform geo_xform_dilation(const GeoNum& k, const GeoPoint& centre);
// x -> -x (the reflection in the y-axis), and y -> -y.
GeoTransform geo_xform_mirror_x();
GeoTransform geo_xform_mirror_y();
// The rigid map that carries the line onto the y-axis.
GeoTransform geo_xform_line_to_axis(const GeoLine& line);
GeoTransform geo_xform_reflect_line(const GeoLine& line);
// A = [d s 0; -s d 0], B = its transpose, d = u . v, s = u x v (unit u, v: turns v into u).
GeoTransform geo_xform_turn(const GeoPoint& u, const GeoPoint& v);
// A map that carries L1 onto L2 and L1's normal onto L2's: the rotation about their crossing
// (or about the foot of the reference point on coincident lines), the translation between
// parallels with normals the same way, the reflection midway between parallels with opposite
// normals.
GeoTransform geo_xform_line_to_line(const GeoLine& l1, const GeoLine& l2,
                                    const GeoPoint& reference);
// The axis-parallel map carrying the box of corners S1, S2 onto the box of corners P, Q; sets the
// failure flag (and answers the identity) when an extent is zero within 1e-10.
GeoTransform geo_xform_box_to_box(const GeoPoint& p, int& failure, const GeoPoint& s1,
                                  const GeoPoint& s2, const GeoPoint& q);
// P after Q: A = P.A Q.A, B = Q.B P.B.
GeoTransform geo_xform_compose(const GeoTransform& p, const GeoTransform& q);

// --- Applying records --------------------------------------------------------------------------

GeoPoint geo_xform_apply_point(const GeoPoint& point, const GeoTransform& t);
GeoPoint geo_xform_apply_linear(const GeoPoint& vector, const GeoTransform& t);
// Through the inverse, then made unit (normal (1, 0) when it is shorter than 1e-10).
GeoLine geo_xform_apply_line(const GeoLine& line, const GeoTransform& t);
// Centre mapped, radius times |scale|.
GeoCircle geo_xform_apply_circle(const GeoCircle& circle, const GeoTransform& t);
// The smallest box holding the images of the four corners.
GeoBox geo_xform_apply_box(const GeoBox& box, const GeoTransform& t);
// The three rows of A (respectively B) as three-number records.
void geo_xform_rows_a(const GeoTransform& t, GeoLine rows[3]);
void geo_xform_rows_b(const GeoTransform& t, GeoLine rows[3]);

// --- Measuring -----------------------------------------------------------------------------------

GeoNum geo_point_distance(const GeoPoint& p, const GeoPoint& q);
// | |P - centre| - r |.
GeoNum geo_point_circle_distance(const GeoPoint& p, const GeoCircle& circle);
// |L(centre)| - r: negative when the line cuts the circle.
GeoNum geo_line_circle_gap(const GeoCircle& circle, const GeoLine& line);
// 0 when the lines meet; for parallels, L1 at the foot of the origin's perpendicular on L2.
GeoNum geo_line_line_distance(const GeoLine& l1, const GeoLine& l2);
// The gap between two outlines (0 when they touch from outside or inside).
GeoNum geo_circle_circle_gap(const GeoCircle& c1, const GeoCircle& c2);
// R on the segment PQ (within 1e-10 of the sum of distances).
bool geo_point_between(const GeoPoint& p, const GeoPoint& q, const GeoPoint& r);
// |P - Q| < |L(P)|.
bool geo_point_closer_than(const GeoPoint& p, const GeoPoint& q, const GeoLine& line);
// The direction angle in [0, 2 pi); below 1e-10 in magnitude gives 0.
GeoNum geo_vec_angle(const GeoPoint& v);
// angle(v) - angle(u), plus 2 pi when negative: the counter-clockwise turn from u to v.
GeoNum geo_vec_angle_between(const GeoPoint& u, const GeoPoint& v);
// The turn from L1's normal to L2's.
GeoNum geo_line_angle(const GeoLine& l1, const GeoLine& l2);
