// Straight-line geometry of the kernel: lines through points, feet of perpendiculars, the
// crossing of two lines, lines at an angle or a distance, perpendicular and angle bisectors,
// reflections of points and side tests. Lines built here from a direction are made unit through
// geo_vec_normalize; fallback normals given by callers are used exactly as given.
//
// Two shift conventions: "c + d" moves a line so that its former points have the value -d, and
// "c - d" (geo_circle_offset, the foot with an offset) so that they have the value d.
// Two points coincide below 1e-10 (greater absolute component); two lines are parallel when the
// cross product of their normals is below 1e-6 in absolute value. Sides are +1 or -1.
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// The line through P and Q with its normal on the left of the direction P -> Q; the fallback
// normal n0, as given, when the points coincide.
GeoLine geo_line_through_points(const GeoPoint& p, const GeoPoint& n0, const GeoPoint& q);
// The same with the direction Q - P when order > 0 and P - Q otherwise; always through P.
GeoLine geo_line_through_points_oriented(const GeoPoint& p, const GeoPoint& n0, const GeoPoint& q,
                                         int order);
// Through the midpoint with normal (Q - P) made unit; through P with n0 when they coincide.
GeoLine geo_perpendicular_bisector(const GeoPoint& n0, const GeoPoint& p, const GeoPoint& q);
// P - L(P) (a, b).
GeoPoint geo_line_foot(const GeoPoint& p, const GeoLine& line);
// The foot on (a, b, c - d).
GeoPoint geo_line_foot_offset(const GeoNum& d, const GeoPoint& p, const GeoLine& line);
GeoPoint geo_reflect_point(const GeoPoint& p, const GeoLine& line);
// P + d u, u the unit direction P -> Q ((1, 0) when they coincide).
GeoPoint geo_point_along(const GeoPoint& p, const GeoNum& d, const GeoPoint& q);
// The crossing of L1 and L2. Parallel lines: the foot of R on L1, and the flag 1 when they are
// distinct (coincident lines, also with opposite normals, leave it 0). The flag is cleared first.
GeoPoint geo_line_intersect(int& flag, const GeoPoint& reference, const GeoLine& l1,
                            const GeoLine& l2);
// The crossing of (a1, b1, c1 - d1) and (a2, b2, c2 - d2).
GeoPoint geo_offset_lines_intersect(const GeoNum& d1, const GeoNum& d2, const GeoLine& l1,
                                    const GeoLine& l2, int& flag, const GeoPoint& reference);
// The line through P whose normal is n turned counter-clockwise by theta.
GeoLine geo_line_at_angle(const GeoPoint& p, const GeoNum& theta, const GeoPoint& n);
// geo_line_at_angle, then c := c + d.
GeoLine geo_line_at_angle_offset(const GeoPoint& p, const GeoNum& theta, const GeoPoint& n,
                                 const GeoNum& d);
// Normal (-v.y, v.x) made unit, through P, then c := c + d.
GeoLine geo_line_parallel_at_distance(const GeoNum& d, const GeoPoint& p, const GeoPoint& v);
// (a, b, -(a P.x + b P.y) + d).
GeoLine geo_line_parallel_through(const GeoNum& d, const GeoLine& line, const GeoPoint& p);
// The record with its third number less d: a circle's radius reduced, a line shifted by c - d.
GeoLine geo_circle_offset(const GeoNum& d, const GeoLine& record);
GeoCircle geo_circle_offset(const GeoNum& d, const GeoCircle& record);
// u + v made unit; for opposite directions the unit normal of v with the flag 1 (v itself, flag
// 0, when v is zero). The flag is cleared first.
GeoPoint geo_bisector_direction(const GeoPoint& u, int& flag, const GeoPoint& v);
// The bisector of two lines whose normals are taken with the orientations (+1 or -1; -1 negates):
// normal the bisector direction of the two, through their crossing (midway between parallels).
// The flag is 1 when the oriented normals are opposite.
GeoLine geo_angle_bisector_line(int& flag, const GeoLine& l1, int orientation1, const GeoLine& l2,
                                int orientation2);
// -1 when X lies on the right of the directed line A -> B, else +1 (on the line: +1).
int geo_point_side_of_line(const GeoPoint& x, const GeoPoint& a, const GeoPoint& b);
// With X the crossing of L1 and L2: the sign of (A - O) . (X - O); for parallel lines the sign of
// (a2, b2) x (A - O). Zero counts +1.
int geo_point_side_of_line_pair(const GeoLine& l1, const GeoPoint& a, const GeoPoint& o,
                                const GeoLine& l2);
