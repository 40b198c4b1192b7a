// PAN: the graph dragged with a cursor. EXE grabs the graph under the arrow, the arrow keys drag
// a preview of it, EXE again drops it: the V-Window moves by the dragged pixels and the graph is
// drawn again. EXIT, AC, QUIT and G<->T end it.
//
// Not here: the screen's key loop that starts it. Calculator thread only.
#pragma once

#include "engines/graph/engine/graph_context.h"

// Runs PAN on a drawn single-graph screen: -2 EXIT, -13 AC, -1 QUIT, -11 G<->T (or a failed
// drawing after its box). A window out of range shows its box and drops nothing.
int graph_pan_loop(GraphContext& ctx);
