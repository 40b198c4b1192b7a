// How two line or plane graphs of the 3D graph lie to each other, and where they meet: the
// relation code of a pair (skew, meeting, at a right angle, parallel, the same, lying in), the
// meeting point of two lines or of a line and a plane, and the line in which two planes meet.
// Only the template records are read (kinds 1..4 lines, 5..7 planes); no expression is
// evaluated and the V-Window box plays no part.
//
// Decimal arithmetic on stored numbers; the values that a test compares are cleaned of their
// round-off tail first, and every test is an exact comparison. An error value that a test or a
// result depends on stops the work: its code comes back through the error out (and the
// relation code is then 1). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_view_state.h"

enum Graph3dRelation : int {
    G3D_REL_NONE = 0,  // a graph of the pair is neither a line nor a plane
    G3D_REL_ERROR = 1,
    G3D_REL_SKEW = 2,
    G3D_REL_LINES_MEET = 3,
    G3D_REL_LINES_ORTHOGONAL = 4,
    G3D_REL_LINES_PARALLEL = 5,
    G3D_REL_SAME_LINE = 7,
    G3D_REL_LINE_MEETS_PLANE = 8,
    G3D_REL_LINE_PERPENDICULAR = 9,
    G3D_REL_LINE_PARALLEL = 10,
    G3D_REL_LINE_IN_PLANE = 11,
    G3D_REL_PLANES_MEET = 12,
    G3D_REL_PLANES_PERPENDICULAR = 13,
    G3D_REL_PLANES_PARALLEL = 14,
    G3D_REL_SAME_PLANE = 15,
};

// Kinds 1..4 and 5..7.
bool graph3d_kind_is_line(int kind);
bool graph3d_kind_is_plane(int kind);

// The relation of graphs p and q by their kinds (line and line, line and plane in either order,
// plane and plane); 0 when either kind lies outside 1..7; 1 with *error set.
Graph3dRelation graph3d_relation(const Graph3dRecord& p, uint16_t* error, const Graph3dRecord& q);
Graph3dRelation graph3d_relation_line_line(const Graph3dRecord& p, const Graph3dRecord& q,
                                           uint16_t* error);
// The plane first.
Graph3dRelation graph3d_relation_line_plane(const Graph3dRecord& plane, const Graph3dRecord& line,
                                            uint16_t* error);
Graph3dRelation graph3d_relation_plane_plane(const Graph3dRecord& p, const Graph3dRecord& q,
                                             uint16_t* error);

// The tests, each 1 or 0 (0 with *error set on an error value). Vectors are parallel when the
// three pairs of cross products, each cleaned, are equal (a zero vector is parallel to every
// vector); a dot product or a plane's value at a point is zero when the cleaned sum is.
int graph3d_vectors_parallel(const BcdNumber* u, const BcdNumber* v, uint16_t* error);
int graph3d_dot_is_zero(const BcdNumber* u, const BcdNumber* v, uint16_t* error);
int graph3d_point_on_plane(const BcdNumber* point, const Graph3dPlaneCoef& plane, uint16_t* error);
int graph3d_normals_parallel(const Graph3dPlaneCoef& p, const Graph3dPlaneCoef& q, uint16_t* error);
// Parallel planes with A1 D2 = A2 D1, B1 D2 = B2 D1 and C1 D2 = C2 D1 (each product cleaned).
int graph3d_planes_same(const Graph3dPlaneCoef& p, const Graph3dPlaneCoef& q, uint16_t* error);
// Lines of parallel directions whose points' difference is parallel to both.
int graph3d_lines_same(const Graph3dLineForm& p, const Graph3dLineForm& q, uint16_t* error);
// The triple product (P1 - P2) . (d1 x d2), cleaned, is zero.
int graph3d_lines_coplanar(const Graph3dLineForm& p, const Graph3dLineForm& q, uint16_t* error);

// Meeting computations: 1 with the point (and for two planes the direction of their line); 0
// with *error set on an error, 0 with *error 0 when there is no answer (two lines whose
// direction determinants are all zero, two planes of parallel normals).
int graph3d_intersect_lines(BcdNumber& x, BcdNumber& y, BcdNumber& z, const Graph3dRecord& p,
                            const Graph3dRecord& q, uint16_t* error);
int graph3d_intersect_line_plane(BcdNumber& x, BcdNumber& y, BcdNumber& z,
                                 const Graph3dRecord& line, const Graph3dRecord& plane,
                                 uint16_t* error);
int graph3d_intersect_planes(BcdNumber& x, BcdNumber& y, BcdNumber& z, const Graph3dRecord& p,
                             const Graph3dRecord& q, BcdNumber* direction, uint16_t* error);
