// DefG of the statistical-graph screen: the graph functions drawn over the statistical graphs,
// chosen and edited in the function list of the graph applications, which belongs to the
// application above this engine and is reached through a hook the application manager installs.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph/engine/graph_context.h"

// The function list: 0 draw; -2 EXIT with nothing to draw; -1 QUIT; -11 the V-Window or SETUP
// changed. changed is set when a function was changed.
using SgraphYeqLoopFn = int32_t (*)(int& changed);
void sgraph_set_yeq_loop_hook(SgraphYeqLoopFn hook);

// The list over the graph screen (-2 at once without a hook); answers as the list.
int32_t sgraph_yeq_edit(int& changed, GraphContext& ctx);
