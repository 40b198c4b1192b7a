// DefG of the statistical-graph screen (see sgraph_yeq.h).
#include "engines/sgraph/sgraph_yeq.h"

#include "engines/sgraph/gfunc_stat_overlay.h"

int32_t sgraph_yeq_edit(int& changed, GraphContext& ctx) {
    changed = 0;
    return gfunc_stat_overlay_list(graph_profile(ctx), changed);
}
