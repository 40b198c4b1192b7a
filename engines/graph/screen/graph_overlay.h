// The Y= functions selected for the statistical graphs, drawn over a statistical graph screen and
// traced from it.
//
// Not here: the statistical graphs themselves (their engine), what the caller does with the
// results. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// The code of "No item is selected".
constexpr int GRAPH_OVERLAY_NONE_SELECTED = 71;

// The graph screen redrawn and the functions selected for the statistical graphs drawn over it
// (joined, one after another), the context's own function table kept. 71 when none is selected
// (nothing changes), else the drawing's result.
int graph_redraw_base(GraphContext& ctx);

// Trace on those functions from a statistical graph screen, the cursor starting at x (given back
// where it stood). DOWN (key 30023) first steps to the next graph. Results for the statistical
// graph screen: -30 the trace moved to another kind of graph, -24 / -25 left by UP / DOWN (and
// when nothing can be traced: -24 for key 30018, else -25), -27 the V-Window or SETUP changed,
// -23 G<->T, -21 EXIT, -22 QUIT; other results as trace answers them.
int graph_temp_func_loop(int32_t key, GraphContext& ctx, BcdNumber& x);
