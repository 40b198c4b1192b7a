// The graph engine's hooks, and the reset of its own state.
#include "apps/graph/graph_hooks.h"

#include "apps/graph/engine/graph_planes.h"
#include "apps/graph/engine/graph_points.h"
#include "apps/graph/engine/graph_utils.h"
#include "apps/graph/prog/graph_prog.h"

void graph_install_hooks() {
    graph_prog_install();
}

void graph_state_reset() {
    graph_planes_reset();
    graph_point_store_reset();
    graph_label_highlight = 0;
}
