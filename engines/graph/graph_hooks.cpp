// The reset of the graph engine's own state.
#include "engines/graph/graph_hooks.h"

#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_utils.h"

void graph_state_reset() {
    graph_planes_reset();
    graph_point_store_reset();
    graph_label_highlight = 0;
}
