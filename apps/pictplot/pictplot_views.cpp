// The view windows of the point-plotting application. See pictplot_views.h.
#include "apps/pictplot/pictplot_views.h"

#include "apps/graph/engine/graph_view.h"
#include "storage/graph/graph_vwin.h"

int pictplot_views_from_vwin(PictPlotState& state) {
    if (state.gctx == nullptr) return 0;
    const int rc = graph_view_setup(*state.gctx, 1);
    if (rc != 0) return rc;
    state.pict_view = state.gctx->view;
    state.pane_view = state.gctx->view;
    state.range_view = state.gctx->view;
    return 0;
}

int pictplot_vwin_store_picture_view(const PictPlotState& state) {
    VWindow w{};
    if (graph_vwin_read(w) != 0) return CALC_ERR_MEMORY;
    const GraphView& v = state.pict_view;
    w.value[VWIN_XMIN] = v.xmin;
    w.value[VWIN_XMAX] = v.xmax;
    w.value[VWIN_XDOT] = v.xdot;
    w.value[VWIN_XDOT_HALF] = v.xdot_half;
    w.value[VWIN_YMIN] = v.ymin;
    w.value[VWIN_YMAX] = v.ymax;
    return graph_vwin_write(w) != 0 ? CALC_ERR_MEMORY : 0;
}
