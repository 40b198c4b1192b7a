// DefG of the statistical-graph screen: the graph functions drawn over the statistical graphs,
// chosen and edited in the function list over the statistical graphs (gfunc_stat_overlay.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// The list over the graph screen: 0 draw; -2 EXIT with nothing to draw; -1 QUIT; -11 the
// V-Window or SETUP changed. changed is set when a function was changed.
int32_t sgraph_yeq_edit(int& changed, GraphContext& ctx);
