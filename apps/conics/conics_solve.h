// The analysis commands on the Conics graph screen: the result shown on the graph (a point
// with its coordinates, or a value with its name), stored into the variables, and the arrows
// stepping through several results.
#pragma once

#include <cstdint>

#include "apps/graph/engine/graph_context.h"

// Runs the command (30248..30258) until a key ends it; answers as the graph engine's command
// handlers do.
int conics_trace_solve_loop(GraphContext& ctx, int32_t command);
