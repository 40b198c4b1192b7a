// Trace on the 3D graph screen: a cursor walks the parameter grid of one drawn graph at a time
// and the coordinates of the grid point under it are read out, evaluated afresh from the graph's
// expression at each step, while the cursor stands where the last drawing put that grid point.
// Typing a value starts Z-Cal. Also the coordinate read-outs (shared with INTSECT) and the label
// naming the traced graph. Trace draws over a copy of the screen's picture and hands a key code
// back (the graph screen's mode convention). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_queue.h"

// How a graph type is traced: 0 by X and Y (Z = f(X, Y): types 0 and 2), 1 by S and T (types
// 1, 3, 4, 5), -1 not at all.
int graph3d_trace_kind_of_type(int32_t type);
// 30002 (EXIT, TRACE again, or any failure), 30015 (AC), 30029 (QUIT), 30039 (G↔T, or SETUP
// or the V-Window changed something: the rendered data is discarded), or a command outside
// 30000..30199 for the graph screen to run next.
int32_t graph3d_trace(const Graph3dVWindow& vwin, Graph3dRecord* graphs, uint8_t* picture);
// The lowest traceable graph (a number, selected, an expression), or -1; kind out.
int graph3d_trace_first_graph(const Graph3dRecord* graphs, int* kind);
// The next / previous traceable graph after `current` in the cycle 1 → 2 → 3 → 1, or -1 when
// the cycle comes back to `current` without one.
int graph3d_trace_next_graph(const Graph3dRecord* graphs, int* kind, int current);
int graph3d_trace_prev_graph(const Graph3dRecord* graphs, int* kind, int current);
// The text of graph `graph` (1..3) into text (G3D_TEXT_ROOM + 4 bytes) and, for kind 1, its
// three parts; the two colour codes of its list entry: 0, or -1 when the text cannot be prepared
// (a sphere's trace text fails, or fewer than two separators).
int graph3d_trace_load_graph(int graph, int kind, const Graph3dRecord* graphs, uint8_t* text,
                             uint8_t** x_part, uint8_t** y_part, uint8_t** z_part, int* frame,
                             int* text_colour);
// The read-outs by the Coord setting: X, Y, Z (rect) or r, θ, Z (polar) on y 108..144; with S
// and T (parametric graphs) X, Y, Z, S, T on y 72..144 or Z, r, θ on y 108..144.
void graph3d_trace_show_xyz(const BcdNumber& x, const BcdNumber& y, const BcdNumber& z);
void graph3d_trace_show_xyzst(const BcdNumber& s, const BcdNumber& t, const BcdNumber& x,
                              const BcdNumber& y, const BcdNumber& z);
// The label of the traced graph at the top left, by its type, in the palette colour.
void graph3d_graph_label_draw(int number, const Graph3dRecord& record, int colour);
void graph3d_label_template(int number, const Graph3dRecord& record, int colour);
void graph3d_label_z(int number, const Graph3dRecord& record, int colour);
void graph3d_label_xyz(int number, const Graph3dRecord& record, int colour);
void graph3d_label_rot_x(int number, const Graph3dRecord& record, int colour);
void graph3d_label_rot_y(int number, const Graph3dRecord& record, int colour);
// Whether trace hides its cursor on a grid vertex: flags set, or a screen position outside
// x 4..380, y 4..188 (a pixel inside the drawable window, so the whole cursor is shown).
bool graph3d_trace_cursor_hidden(const Graph3dVertex& vertex);
// Whether a key starts a value entry (trace's Z-Cal and the CROSS mode's section value): the
// digits, the letters, and the tokens of a number or a function.
int graph3d_is_value_key(KeyCode key);
