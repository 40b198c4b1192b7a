// The render of the 3D graph: every selected graph is evaluated once into a grid of vertices on
// the calculator heap (graph3d_view.buffers), which drawing, rotating and zooming then reuse.
// Surfaces Z = f(X, Y), parametric surfaces in S and T (also templates and surfaces of
// revolution), spheres and cylinders each have an evaluator; G-Solve evaluates one graph into
// a grid of its own.
//
// Expressions are evaluated through the system evaluator, by the prepared forms the graph
// engine keeps (engines/graph/engine/graph_prepared.h), whose evaluations poll the break key.
// An evaluation that fails with a code the graph engine counts as an undefined point leaves a
// gap (the vertex flagged); any other code stops the render. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "number/calc_value.h"

// How a render shows its progress, given by the screen that asks for it (the model draws no
// popup): show(total, count) with the vertices evaluated so far, first with count 0; close once
// after the last show, also when the render stops.
struct Graph3dProgress {
    void (*show)(int32_t total, int32_t count);
    void (*close)();
};

// Renders the selected graphs of the three records with the stored V-Window (read into vwin),
// showing its progress through progress (none when null): 0, or the error code that stopped it
// (no grid is then held), which the caller shows.
[[nodiscard]] int graph3d_render(Graph3dVWindow& vwin, const Graph3dRecord* graphs,
                                 const Graph3dProgress* progress);

// The evaluators: 0, or the error code that stopped them. done and total drive the progress
// popup (done vertices evaluated before this graph, total of all graphs); a negative done or a
// non-positive total shows none.
[[nodiscard]] int graph3d_eval_function(const uint8_t* text, const Graph3dVWindow& vwin,
                                        Graph3dVertex* buffer, int32_t done, int32_t total);
[[nodiscard]] int graph3d_eval_surface(const uint8_t* text, Graph3dVertex* buffer,
                                       const Graph3dVWindow& vwin, int rows, int columns,
                                       int32_t done, int32_t total);
// Spheres (template kinds 8 and 9): T stands for cos t while X is evaluated, for sin t while Y is.
[[nodiscard]] int graph3d_eval_trig_surface(const uint8_t* text, const Graph3dVWindow& vwin,
                                            Graph3dVertex* buffer, int32_t done, int32_t total);
// Cylinders (kind 10): X and Y on the first row only, Z everywhere.
[[nodiscard]] int graph3d_eval_prism_surface(const uint8_t* text, const Graph3dVWindow& vwin,
                                             Graph3dVertex* buffer, int32_t done, int32_t total);
// One graph into the G-Solve grid (graph3d_view.gsolve) without progress popup, on the working
// V-Window made from vwin (for a type-1 graph without a template kind, G-Solve's section plane,
// vwin as it stands: its S and T ranges are lengths): 0, or the error code that stopped it (the
// grid freed), which the caller shows.
[[nodiscard]] int graph3d_eval_one_graph(const Graph3dVWindow& vwin, const Graph3dRecord& graph);

// One expression from cursor (left behind the token where it stopped; token holds that token):
// 1 with the value in result, or 0 with an error value in result.
int graph3d_eval_expr(const uint8_t*& cursor, uint8_t* token, CalcValue& result);

// The rows and columns of a graph's grid: S and T grids for type 3, else X and Y grids (of the
// view state, as the last render copied them).
void graph3d_grid_size(const Graph3dRecord& graph, int* rows, int* columns);
// The working V-Window of a render: the stored one with the S and T ranges in the current angle
// unit, then the template's ranges for template graphs. 0 or the error code.
[[nodiscard]] int graph3d_working_vwin(const Graph3dVWindow& stored, const Graph3dRecord& graph,
                                       Graph3dVWindow& out);
