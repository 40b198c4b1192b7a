// The INTSECT and RELATION modes of the 3D graph's G-Solve menu, over pairs of the drawn line
// and plane graphs: RELATION names how the two lie to each other; INTSECT shows where they meet
// (a point with the graph cursor and its coordinates, or for two planes the line in which they
// meet, drawn over the graphs and written as three equations in T). With three line or plane
// graphs F1 and F2 step through the pairs. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_relation.h"
#include "apps/graph3d/model/graph3d_view_state.h"

// What INTSECT found last, kept while the mode runs.
struct Graph3dIntsectResult {
    Graph3dRelation relation;
    int p;
    int q;
    BcdNumber x, y, z;
    BcdNumber a, b, c;  // the direction of two planes' line
};

// command 32159 (INTSECT) or 32160 (RELATION): 30002 (back to the graph screen), 30015, 30029,
// 30039, or a command for the graph screen to run (the CROSS mode's convention).
int32_t graph3d_intsect_relation_loop(Graph3dRecord* graphs, uint8_t* buffer,
                                      const Graph3dVWindow& vwin, int32_t command);
// Whether a graph takes part: an expression, selected, a template type, kind 1..7.
bool graph3d_takes_part(const Graph3dRecord& graph);
int graph3d_count_lines_planes(const Graph3dRecord* graphs);
// The first pair (1, 2), (1, 3) or (2, 3) whose graphs take part: 1 with p, q set, or 0.
int graph3d_first_pair(const Graph3dRecord* graphs, int* p, int* q);
// The next / previous pair in the cycle (1, 2) → (1, 3) → (2, 3): 1 when it changed, else 0.
int graph3d_next_pair(const Graph3dRecord* graphs, int* p, int* q);
int graph3d_prev_pair(const Graph3dRecord* graphs, int* p, int* q);
// The two graphs' numbers and kinds at the top left in their colour codes.
void graph3d_pair_labels(int p, const Graph3dRecord* graphs, int q, int colour_p, int colour_q);
// The popup saying the mode needs two line or plane graphs: the key that closed it.
int32_t graph3d_needs_two_objects(int32_t command);
// The relation of pair (p, q) in words: 1 when something was shown, 0 to end the mode.
int graph3d_relation_screen(int p, int q, const Graph3dRecord* graphs);
// Where pair (p, q) meets, computed again when recompute is set: 1, or 0 to end the mode.
int graph3d_intsect_show(const Graph3dVWindow& vwin, uint8_t* buffer, const Graph3dRecord* graphs,
                         int p, int q, bool recompute, Graph3dIntsectResult& result);
// The meeting point: the graph cursor when it lies in the box, its coordinates in any case.
void graph3d_show_intersection_point(const BcdNumber& z, const BcdNumber& x, const BcdNumber& y,
                                     const Graph3dVWindow& vwin);
// The line through (X, Y, Z) along (a, b, c): drawn over the picture in colour and written as
// its equations.
void graph3d_show_intersection_line(const BcdNumber& y, const BcdNumber& z, const BcdNumber& x,
                                    const BcdNumber& a, const BcdNumber& b, const BcdNumber& c,
                                    const Graph3dVWindow& vwin, uint8_t* buffer, uint16_t colour);
// The 25 points of a line's texts over T from Tmin to Tmax of vwin, drawn into buffer (nothing
// for 0xFFDF or when a point cannot be evaluated); answers whether they were computed.
bool graph3d_draw_line_points(uint8_t* const* parts, const Graph3dVWindow& vwin, uint8_t* buffer,
                              uint16_t colour);
// The equations of the line (X, Y, Z) + T (a, b, c) on y 108, 126 and 144.
void graph3d_show_line_equations(const BcdNumber& a, const BcdNumber& z, const BcdNumber& x,
                                 const BcdNumber& y, const BcdNumber& b, const BcdNumber& c);
