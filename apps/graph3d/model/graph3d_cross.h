// Cross-section curves of template objects: the points in which a plane X = c, Y = c or Z = c
// meets a line, plane, sphere, cylinder or cone graph, in model terms (X, Y, Z numbers), for the
// CROSS mode of the graph screen to project and draw.
//
// Decimal arithmetic on stored numbers; tests for zero, equality and order are exact
// comparisons of the values as they stand (cleaned where said). A curve of more than one point
// is written as expression texts in the parameter S (or taken from the graph's own texts) and
// evaluated point by point with S and T set, so that its points follow the angle unit and the
// evaluator's accuracy; an evaluation's failure code is the builder's error, while a Math or
// Non-Real error of one point only leaves an error value there (that point is not drawn).
//
// Builders answer 0 (points made, n set), -1 (the plane misses the object), -2 (a plane graph
// lying in the section plane: its four corners), or an error code for the error box: 3 a sphere
// of non-positive squared radius, 4 a missing or malformed expression, an unreadable VWIN2 or a
// template of another kind, 69 a plane of three zero coefficients or a cone of equal heights.
// The point arrays may hold partial results after an error. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_view_state.h"

constexpr int G3D_SECTION_POINTS = 25;

enum Graph3dSectionAxis : int { G3D_AXIS_X = 0, G3D_AXIS_Y = 1, G3D_AXIS_Z = 2 };

enum Graph3dSectionResult : int {
    G3D_SECTION_DONE = 0,
    G3D_SECTION_NONE = -1,
    G3D_SECTION_COINCIDES = -2,
};

// The points of one section curve: flags 0 for a point that is there. The caller clears them.
struct Graph3dSectionPoints {
    BcdNumber x[G3D_SECTION_POINTS];
    BcdNumber y[G3D_SECTION_POINTS];
    BcdNumber z[G3D_SECTION_POINTS];
    int32_t flags[G3D_SECTION_POINTS];
};

// Corner codes of a cylinder's section rectangle.
enum Graph3dCornerCode : int32_t {
    G3D_CORNER_TRUE = 0,
    G3D_CORNER_AT_Z_LIMIT = 1,     // moved to the box's Z limit
    G3D_CORNER_AT_WALL_LIMIT = 2,  // moved to the box's limit of the wall axis
    G3D_CORNER_NONE = 3,
};

// Lines (kinds 1..4): one point, or 25 from Tmin to Tmax of the line's part in the box when it
// lies in the plane. vwin: the working V-Window (its box and the line's T range).
[[nodiscard]] int graph3d_cross_line_points(BcdNumber* x, BcdNumber* y, BcdNumber* z,
                                            const Graph3dRecord& graph, int axis,
                                            const BcdNumber& c, int* n, const Graph3dVWindow& vwin);
// Planes (kinds 5..7): 2 or 4 points on one line (not clipped), or the four corners of the
// box's section rectangle with -2.
[[nodiscard]] int graph3d_cross_plane_points(BcdNumber* x, BcdNumber* y, BcdNumber* z,
                                             const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                             int axis, const BcdNumber& c, int* n, int32_t* flags);
// The three axes of a plane's section (the coefficients given).
[[nodiscard]] int graph3d_cross_plane_at_x(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin,
                                           const BcdNumber& c, BcdNumber* x, BcdNumber* y,
                                           BcdNumber* z, int* n);
[[nodiscard]] int graph3d_cross_plane_at_y(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin,
                                           const BcdNumber& c, BcdNumber* x, BcdNumber* y,
                                           BcdNumber* z, int* n);
[[nodiscard]] int graph3d_cross_plane_at_z(const Graph3dPlaneCoef& k, const Graph3dVWindow& vwin,
                                           const BcdNumber& c, BcdNumber* x, BcdNumber* y,
                                           BcdNumber* z, int* n);
// Spheres (kinds 8, 9): one point where the plane touches, or the circle of 25 points (the
// first and the last the same).
[[nodiscard]] int graph3d_cross_sphere_points(int32_t* flags, BcdNumber* y,
                                              const Graph3dRecord& graph, int axis,
                                              const BcdNumber& c, int* n, BcdNumber* x,
                                              BcdNumber* z);
// The centre and the squared radius (cleaned) of a sphere of kind 8 (from its expanded
// coefficients) and of kind 9 (its centre and radius): 0 or the error code.
[[nodiscard]] int graph3d_sphere_section_general(const Graph3dTemplate& tmpl, BcdNumber* centre,
                                                 BcdNumber& r2);
[[nodiscard]] int graph3d_sphere_section_centre(const Graph3dTemplate& tmpl, BcdNumber* centre,
                                                BcdNumber& r2);
// Cylinders (kind 10): the section Z = c is the circle of the surface at S = c (25 points); the
// sections X = c and Y = c are the four corners (top wall W1, top wall W2, bottom wall W2,
// bottom wall W1) with their codes. n out: 25 or 4.
[[nodiscard]] int graph3d_cross_cylinder_points(BcdNumber* x, BcdNumber* y,
                                                const Graph3dRecord& graph, int axis,
                                                const BcdNumber& c, BcdNumber* z, int32_t* codes,
                                                int* n = nullptr);
// Whether the edge from corner i to corner j of a cylinder's rectangle is drawn by their codes
// (edges 0-1 and 2-3 are the top and bottom, 1-2 and 3-0 the walls).
bool graph3d_cylinder_edge_drawn(int i, int j, const int32_t* codes);
// Cones (kind 11): Z = c the apex or a circle; X = c and Y = c the hyperbola, or the two
// generator lines when the plane holds the axis (25 points).
[[nodiscard]] int graph3d_cross_cone_points(BcdNumber* x, BcdNumber* y, const BcdNumber& c,
                                            const Graph3dRecord& graph, int axis, int* n,
                                            BcdNumber* z, int32_t* flags);
[[nodiscard]] int graph3d_cone_circle(const Graph3dTemplate& tmpl, const BcdNumber& c,
                                      Graph3dSectionPoints& out, int* n);
[[nodiscard]] int graph3d_cone_vee_x(const Graph3dTemplate& tmpl, const BcdNumber& c,
                                     Graph3dSectionPoints& out, int* n);
[[nodiscard]] int graph3d_cone_vee_y(const Graph3dTemplate& tmpl, const BcdNumber& c,
                                     Graph3dSectionPoints& out, int* n);
[[nodiscard]] int graph3d_cone_hyperbola_x(const Graph3dTemplate& tmpl, const BcdNumber& c,
                                           Graph3dSectionPoints& out, int* n);
[[nodiscard]] int graph3d_cone_hyperbola_y(const Graph3dTemplate& tmpl, const BcdNumber& c,
                                           Graph3dSectionPoints& out, int* n);
// The chord in which a section X = c or Y = c meets a cone's base disc: n 0 or 2.
[[nodiscard]] int graph3d_cone_base_chord(int* n, BcdNumber* x, const BcdNumber& c,
                                          const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                          int axis, BcdNumber* y, BcdNumber* z, int32_t* flags);

// The curve texts (G3D_TEXT_ROOM bytes each): «r» cos S + («u») and «r» sin S + («w»);
// «d» sinh S + («u») and «k» cosh S + («w»); S + («u») and «k» Abs S + («w»).
void graph3d_circle_text(const BcdNumber& r, const BcdNumber& u, const BcdNumber& w,
                         uint8_t* cos_text, uint8_t* sin_text);
void graph3d_hyperbola_text(const BcdNumber& d, const BcdNumber& u, const BcdNumber& k,
                            const BcdNumber& w, uint8_t* sinh_text, uint8_t* cosh_text);
void graph3d_vee_text(const BcdNumber& u, const BcdNumber& k, const BcdNumber& w,
                      uint8_t* line_text, uint8_t* abs_text);
