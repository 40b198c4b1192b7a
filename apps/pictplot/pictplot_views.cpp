// The view windows of Zurevoz Azod. See pictplot_views.h.
#include "apps/pictplot/pictplot_views.h"

#include <algorithm>

#include "engines/graph/engine/graph_view.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"

// Moves ranges between the stored view windows, the graph context and the views in the state
// record. This function sets the context's view up from the stored window and copies it to all
// three views; a failed set-up leaves those three as they were. Later functions derive the time
// axis from the T list and the left pane's view from the picture view, then write the result back
// for graphing. The picture view must be set before the pane view is computed, and the time axis
// before a graph window is written.
int pictplot_views_from_vwin(PictPlotState& state) {
    if (state.gctx == nullptr) return 0;
    const int rc = graph_view_setup(*state.gctx, 1);
    if (rc != 0) return rc;
    state.pict_view = state.gctx->view;
    state.pane_view = state.gctx->view;
    state.range_view = state.gctx->view;
    return 0;
}

namespace {

// Elements 0, 1, 3, 10, 4 and 5 of VWIN (which 1) or VWINR (0) from the view.
int store_view(const GraphView& v, int which) {
    VWindow w{};
    // The window is read first because only six elements are replaced; the others, such as the
    // scales, keep their stored values.
    if ((which == 1 ? graph_vwin_read(w) : graph_vwinr_read(w)) != 0) return CALC_ERR_MEMORY;
    w.value[VWIN_XMIN] = v.xmin;
    w.value[VWIN_XMAX] = v.xmax;
    w.value[VWIN_XDOT] = v.xdot;
    w.value[VWIN_XDOT_HALF] = v.xdot_half;
    w.value[VWIN_YMIN] = v.ymin;
    w.value[VWIN_YMAX] = v.ymax;
    return (which == 1 ? graph_vwin_write(w) : graph_vwinr_write(w)) != 0 ? CALC_ERR_MEMORY : 0;
}

}  // namespace

int pictplot_vwin_store_picture_view(const PictPlotState& state) {
    return store_view(state.pict_view, 1);
}

int pictplot_vwin_store_range(const PictPlotState& state) {
    return store_view(state.range_view, 1);
}

int pictplot_vwinr_store_range(const PictPlotState& state) {
    return store_view(state.range_view, 0);
}

int pictplot_view_from_vwin(PictPlotState& state) {
    if (state.gctx == nullptr) return 0;
    GraphContext& ctx = *state.gctx;
    const uint32_t pane = ctx.screen_flags;
    // The view is kept so that a failed set-up can be undone.
    const GraphView before = ctx.view;
    const int rc = graph_view_setup(ctx, 1);
    if (rc != 0) {
        ctx.view = before;
        return rc;
    }
    GraphView& v = ctx.view;
    if (state.axis_mode == PICT_AXIS_PICTURE) {
        state.pict_view = v;
    } else if ((pane & 0x40) != 0) {
        // On a time graph the horizontal direction is T, so the window's X elements become the
        // time axis.
        state.t_axis = PictTimeAxis{v.xmin, v.xmax, v.xscl, v.xdot, v.xdot_half};
        GraphView& r = state.range_view;
        if (state.axis_mode == PICT_AXIS_TY) {
            r.ymin = v.ymin;
            r.ymax = v.ymax;
            r.yscl = v.yscl;
            r.ydot = v.ydot;
        } else {
            // A T-X graph plots X upwards, so the window's vertical range belongs to the X range
            // here. set_graph makes the opposite exchange when it writes.
            r.xmin = v.ymin;
            r.xmax = v.ymax;
            r.xscl = v.yscl;
            r.xdot = v.ydot;
        }
    } else {
        const GraphView& p = state.pane_view;
        // Here the new window is not meant for the context's view, which gets the left pane's
        // ranges back.
        v.xmin = p.xmin;
        v.xmax = p.xmax;
        v.xscl = p.xscl;
        v.xdot = p.xdot;
        v.xdot_half = p.xdot_half;
        v.ymin = p.ymin;
        v.ymax = p.ymax;
        v.yscl = p.yscl;
        v.ydot = p.ydot;
    }
    return 0;
}

namespace {

BcdNumber clean(const BcdNumber& x) {
    return gnum_clean(x);
}

}  // namespace

void pictplot_time_axis_compute(PictPlotState& state) {
    const uint16_t n = std::min(state.point_count, state.len_t);
    // Without a point that has a time, the old axis stays.
    if (n == 0) return;
    BcdNumber first{}, last{};
    if (pictplot_list_get(PICT_LIST_T, 1, first) != 0) return;
    BcdNumber low = first, high = first;
    if (n == 1) {
        // A single point has no extent, so one step is added on each side: T = 3 with step 1 spans
        // 2 to 4.
        low = clean(gnum_sub(first, state.t_step));
        high = clean(gnum_add(first, state.t_step));
    } else {
        if (pictplot_list_get(PICT_LIST_T, n, last) != 0) return;
        high = last;
    }
    BcdNumber range = clean(gnum_sub(high, low));
    // Equal times would give a margin of 0 and an axis of no width, so the range is taken as 1.
    if (gnum_eq(range, gnum_int(0))) range = gnum_int(1);
    // A sixth of the range is left free at each end. Times 0 to 12 give a margin of 2, an axis
    // from -2 to 14, and a tdot of 16 / 378.
    const BcdNumber margin = clean(gnum_div(range, gnum_int(6)));
    PictTimeAxis& t = state.t_axis;
    t.tmin = clean(gnum_sub(low, margin));
    t.tmax = clean(gnum_add(high, margin));
    t.tscale = gnum_int(1);
    const BcdNumber span = clean(gnum_sub(t.tmax, t.tmin));
    t.tdot = clean(gnum_div(span, gnum_int(378)));
    t.tvdot = clean(gnum_div(span, gnum_int(186)));
}

void pictplot_pane_view_compute(PictPlotState& state) {
    const GraphView& p = state.pict_view;
    GraphView& v = state.pane_view;
    // Starting from a full copy, each layout changes only what differs; layout 1 keeps the
    // vertical range.
    v = p;
    if (state.split_mode == 1) {
        // The cutout starts cutout_x dots into the picture and is 186 dots wide. With xmin 0, xdot
        // 0.1 and cutout_x 94 it runs from 9.4 to 28.
        v.xmin = clean(gnum_add(p.xmin, clean(gnum_mul(gnum_int(state.cutout_x), p.xdot))));
        v.xmax = gnum_add(v.xmin, clean(gnum_mul(gnum_int(186), p.xdot)));
        v.xdot_half = p.xdot;
    } else if (state.split_mode == 2) {
        // Layout 2 shows the picture at half size, so a dot is worth twice as much and the pane
        // reaches 93 dots to each side of the centre. For 0 to 37.8 with xdot 0.1, the centre is
        // 18.9 and the pane runs from 0.3 to 37.5.
        const BcdNumber c = clean(gnum_div(clean(gnum_add(p.xmax, p.xmin)), gnum_int(2)));
        v.xdot = clean(gnum_mul(gnum_int(2), p.xdot));
        const BcdNumber h = clean(gnum_mul(gnum_int(93), v.xdot));
        v.xmax = clean(gnum_add(c, h));
        v.xmin = clean(gnum_sub(c, h));
        v.xdot_half = v.xdot;
        v.ydot = clean(gnum_mul(gnum_int(2), p.ydot));
        // The halved picture fills half the height, so 48 of the doubled dots are added below and
        // above: 9.6 each for a picture ydot of 0.1.
        const BcdNumber w = clean(gnum_mul(gnum_int(48), v.ydot));
        v.ymin = clean(gnum_sub(p.ymin, w));
        v.ymax = clean(gnum_add(p.ymax, w));
    }
    if (state.keep_range_view != 1) state.range_view = state.pane_view;
}

namespace {

int set_graph(PictPlotState& state, int which) {
    const auto read = [which](VWindow& w) {
        return which == 1 ? graph_vwin_read(w) : graph_vwinr_read(w);
    };
    VWindow w{};
    if (read(w) != 0) {
        // A window that cannot be read is reset and read once more, and the error box appears only
        // if that fails too.
        if (graph_vwin_reset(which) != 0 || read(w) != 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return CALC_ERR_MEMORY;
        }
    }
    // With picture axes nothing is written; the call just makes sure that the window can be read.
    if (state.axis_mode == PICT_AXIS_PICTURE) return 0;
    const PictTimeAxis& t = state.t_axis;
    w.value[VWIN_XMIN] = t.tmin;
    w.value[VWIN_XMAX] = t.tmax;
    w.value[VWIN_XSCL] = t.tscale;
    w.value[VWIN_XDOT] = t.tdot;
    w.value[VWIN_XDOT_HALF] = t.tvdot;
    const GraphView& r = state.range_view;
    if (state.axis_mode == PICT_AXIS_TY) {
        w.value[VWIN_YMIN] = r.ymin;
        w.value[VWIN_YMAX] = r.ymax;
    } else {
        w.value[VWIN_YMIN] = r.xmin;
        w.value[VWIN_YMAX] = r.xmax;
        if (state.gctx != nullptr) {
            // The vertical range now holds X values, so the context's dot height is worked out
            // anew: a range of 37.2 over 186 steps gives 0.2.
            state.gctx->view.ydot = clean(gnum_div(clean(gnum_sub(r.xmax, r.xmin)), gnum_int(186)));
        }
    }
    if ((which == 1 ? graph_vwin_write(w) : graph_vwinr_write(w)) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

}  // namespace

int pictplot_vwin_set_graph(PictPlotState& state) {
    return set_graph(state, 1);
}

int pictplot_vwinr_set_graph(PictPlotState& state) {
    return set_graph(state, 0);
}
