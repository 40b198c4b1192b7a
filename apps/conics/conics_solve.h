// The analysis commands on the Conics graph screen: the result shown on the graph (a point
// with its coordinates, a line with its equation, a value with its name, or the asymptotes with
// their slope), stored into the variables, the arrows stepping through several results, EXE
// keeping a point as a stored coordinate and SHIFT+up and SHIFT+down turning the point's guide
// lines on and off.
//
// Not here: the computations (conics_analysis.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Runs the command (30248..30258) until a key ends it: 0 after EXIT or an error box (the graph
// screen's key loop goes on; it would leave the screen on -2), -13 after
// AC, -1 after QUIT, -11 after G<->T or a failed drawing of the asymptotes, -14 when the
// V-Window or SETUP screen changed something, -6 when the form has no such result, or a
// command code of 30200 or above for the graph screen's key loop to run next.
int conics_trace_solve_loop(GraphContext& ctx, int32_t command);
// The two asymptotes of the hyperbola forms (8, 9, 28..31, 37, 38) drawn as Y= graphs in the
// sketch line style and colour: 0, or the drawing's error code. Other forms draw nothing.
int conics_draw_asymptotes(GraphContext& ctx);
