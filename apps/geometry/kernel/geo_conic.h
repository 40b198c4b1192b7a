// Conic records (GeoConic: three points and a kind) and their general equations
// m00 x^2 + 2 m01 x y + m11 y^2 + 2 m02 x + 2 m12 y + m22 = 0 (GeoConicMatrix): building a
// record from foci, from a focus and a directrix or from a circle; the matrix of a record and
// the record of a matrix (which classifies the conic); moving a conic by a transform; and the
// curve operations of the ellipse objects: semi-axes, foci, directrix, the curve parameter of a
// point and the point of a parameter, projection onto the curve, the tangency test of a line,
// the meeting points with a line and the tangents through a point or with a direction.
//
// Standard positions (coordinates u, v): an ellipse u^2 + v^2 = 1 and a hyperbola u^2 - v^2 = 1
// scaled by the semi-axis lengths, turned so that (1, 0) points from P1 to P2, moved to P1; a
// parabola u^2 - v = 0 scaled by 4 p (p = |P2 - P1| the focal distance), turned so that (0, 1)
// points from the vertex to the focus, moved to the vertex.
#pragma once

#include "apps/geometry/kernel/geo_records.h"

// --- Records -------------------------------------------------------------------------------------

// The unit circle: P1 (0, 0), P2 (1, 0), P3 (0, 1), kind 0.
void geo_conic_init(GeoConic& conic);
void geo_conic_set(GeoConic& conic, const GeoPoint& p3, const GeoPoint& p2, const GeoPoint& p1,
                   int32_t kind);
GeoConic geo_conic_from_circle(const GeoCircle& circle);
// Centre the midpoint M of the foci, P3 = M + s v (v the unit normal of the focal direction u),
// P2 = M + sqrt(s^2 + c^2) u (ellipse) or M + sqrt(c^2 - s^2) u (hyperbola; undefined for s > c).
GeoConic geo_conic_from_foci(const GeoPoint& f1, const GeoPoint& f2, const GeoNum& s, int32_t kind);
// The central conic with these foci through Q.
GeoConic geo_conic_from_foci_point(const GeoPoint& f1, const GeoPoint& f2, const GeoPoint& q,
                                   int32_t kind);
// Vertex midway between the focus and its foot on the directrix, P2 the focus, kind 2.
GeoConic geo_parabola_from_focus_directrix(const GeoPoint& focus, const GeoLine& directrix);

// --- Properties ----------------------------------------------------------------------------------

// a = |P2 - P1|, b = |P3 - P1| (b negated for a hyperbola).
void geo_conic_semi_axes(const GeoConic& conic, GeoNum& a, GeoNum& b);
// A hyperbola's (negative) b; otherwise the smaller semi-axis (b when equal).
GeoNum geo_conic_minor_semi_axis(const GeoConic& conic);
// v1 = P3 - P1, v2 = P2 - P1.
void geo_conic_axis_vectors(const GeoConic& conic, GeoPoint& v1, GeoPoint& v2);
// F1 = P1 + c u, F2 = P1 - c u along the major (ellipse) or transverse (hyperbola) axis; both at
// P1 for other kinds.
void geo_conic_foci(const GeoConic& conic, GeoPoint& f1, GeoPoint& f2);
// A parabola's directrix (the mirror image of the focus in the vertex, normal towards the
// vertex from the focus) and its focus P2.
GeoLine geo_parabola_directrix(const GeoConic& conic, GeoPoint& focus);

// --- Equations -----------------------------------------------------------------------------------

void geo_conic_matrix_set(const GeoNum& m22, const GeoNum& m12, const GeoNum& m02,
                          const GeoNum& m01, GeoConicMatrix& m, const GeoNum& m00,
                          const GeoNum& m11);
// Cleared first, then the six values.
void geo_conic_matrix_from_coeffs(GeoConicMatrix& m, const GeoNum& m00, const GeoNum& m11,
                                  const GeoNum& m01, const GeoNum& m02, const GeoNum& m12,
                                  const GeoNum& m22);
// The unit circle diag(1, 1, -1).
void geo_conic_matrix_init(GeoConicMatrix& m);
void geo_conic_matrix_copy(GeoConicMatrix& destination, const GeoConicMatrix& source);
// The matrix of a record (kinds 0-2 from the standard position and the frame; kind 3 the
// product of the two lines; any other kind the unit circle moved by the frame).
GeoConicMatrix geo_conic_matrix(const GeoConic& conic);
// The map from the standard position to the conic's place.
GeoTransform geo_conic_frame(const GeoConic& conic);
// M := B^T M B with B the transform's inverse matrix: the matrix of the image under the map.
void geo_conic_matrix_transform(GeoConicMatrix& m, const GeoTransform& t);
GeoNum geo_conic_matrix_eval(const GeoConicMatrix& m, const GeoPoint& p);
GeoNum geo_conic_matrix_eval_homog(const GeoConicMatrix& m, const GeoNum& x, const GeoNum& y,
                                   const GeoNum& w);
// The cofactor matrix: the dual conic, whose form vanishes on the (a, b, c) of the tangents.
GeoConicMatrix geo_conic_matrix_adjugate(const GeoConicMatrix& m);
// 1 when every entry differs by at most tol.
int geo_conic_matrix_close(const GeoConicMatrix& m1, const GeoConicMatrix& m2, const GeoNum& tol);
void geo_conic_coefficients(const GeoConic& conic, GeoNum& m00, GeoNum& m11, GeoNum& m01,
                            GeoNum& m02, GeoNum& m12, GeoNum& m22);
// The record of a x^2 + 2 b x y + c y^2 + 2 d x + 2 e y + f = 0: 1 with the record written, 0
// for a conic without a record (degenerate, or no real curve).
int geo_conic_from_equation(const GeoNum& b, const GeoNum& d, GeoConic& record, const GeoNum& a,
                            const GeoNum& c, const GeoNum& e, const GeoNum& f);
// The same, kind 4 when there is no record.
GeoConic geo_conic_from_coeffs(const GeoNum& a, const GeoNum& b, const GeoNum& c, const GeoNum& d,
                               const GeoNum& e, const GeoNum& f);
GeoConic geo_conic_from_coeff_record(const GeoConicMatrix& m);
int geo_conic_same(const GeoConic& c1, const GeoConic& c2, const GeoNum& tol);
// The image of the conic under the map (through its equation); kind 4 when the image has no
// record. Answers the conversion's result.
int geo_conic_transform(GeoConic& conic, const GeoTransform& t);

// --- Curve operations ----------------------------------------------------------------------------

// Ellipse: t in [0, 1) once round from P2; hyperbola: t in [-6, 6], the left branch below 0
// (t = 3 at P2); parabola: t the standard u. Other kinds 0.
GeoNum geo_conic_param_of_point(const GeoConic& conic, const GeoPoint& p);
// The curve point of a parameter (status cleared; other kinds leave (0, 0)).
GeoPoint geo_conic_point_at_param(const GeoConic& conic, const GeoNum& t, int& status);
// The curve point assigned to P: radially from the centre (ellipse), horizontally in the standard
// position (hyperbola, the branch on P's side), along the axis (parabola); P itself otherwise.
GeoPoint geo_conic_project_point(const GeoConic& conic, const GeoPoint& p);
// 1 when the line touches the conic (asymptotes of a hyperbola included).
int geo_conic_line_tangent(const GeoConic& conic, const GeoLine& line);
// The points of the conic on A x + B y + C = 0: 2, 1 (tangent, only p written) or 0. The status
// is 1 when the line is degenerate.
int geo_conic_line_points(GeoPoint& p, GeoPoint& q, const GeoConicMatrix& m, const GeoNum& a,
                          const GeoNum& b, const GeoNum& c, int& status);
// The tangents (a, b, c) through the point, from the dual conic: count 0, 1 or 2 (not
// normalised).
int geo_conic_tangents_through_point(const GeoConicMatrix& dual, const GeoPoint& point,
                                     GeoLine lines[2], int& status);
// The tangents with the normal (a, b): count and their constant terms c.
int geo_conic_tangents_with_direction(const GeoConicMatrix& dual, const GeoNum& a, const GeoNum& b,
                                      GeoNum c[2], int& status);
// The points of the curve extreme in x (direction 0: where the tangent is vertical) or in y
// (direction 1): their number, 2 for a bounded curve, fewer for an unbounded one (0 also when
// the polar line is degenerate).
int geo_conic_extremes(const GeoConicMatrix& m, int direction, GeoPoint& p, GeoPoint& q);
// The meeting points of the segment PQ with a conic (a circle included): their number (0, 1
// or 2), x1 the first and x2 the second.
int geo_segment_meets_conic(const GeoPoint& p, const GeoPoint& q, const GeoConicMatrix& m,
                            GeoPoint& x1, GeoPoint& x2);
