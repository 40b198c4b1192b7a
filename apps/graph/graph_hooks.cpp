// The reset of the graph engine's own state.
#include "apps/graph/graph_hooks.h"

#include "apps/graph/engine/graph_planes.h"
#include "apps/graph/engine/graph_points.h"
#include "apps/graph/engine/graph_utils.h"

void graph_state_reset() {
    graph_planes_reset();
    graph_point_store_reset();
    graph_label_highlight = 0;
}
