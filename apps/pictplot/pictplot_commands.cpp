// The graph commands of the picture screen (see pictplot_commands.h).
#include "apps/pictplot/pictplot_commands.h"

#include "apps/pictplot/pictplot_app.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_prepare.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_setup.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_free_cursor.h"
#include "engines/graph/screen/graph_modify.h"
#include "engines/graph/screen/graph_pan.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/sgraph/sgraph_trace.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"

namespace {

bool zoom(int32_t key) {
    return key == GRAPH_ZOOM_KEY_IN || key == GRAPH_ZOOM_KEY_OUT ||
           (key >= KEY_CMD_ZOOM_BOX && key <= KEY_CMD_ZOOM_OUT) ||
           (key >= KEY_CMD_ZOOM_ORIGINAL && key <= KEY_CMD_ZOOM_PREVIOUS);
}

// Tangent, Normal and Inverse need a drawn graph; the other sketches do not.
bool sketch_on_graph(int32_t key) {
    return key == KEY_CMD_TANGENT || key == KEY_CMD_NORMAL || key == KEY_CMD_INVERSE;
}

bool sketch(int32_t key) {
    return key == GRAPH_CMD_PLOT_REPLAY || (key >= KEY_CMD_CLS && key <= KEY_CMD_FLINE);
}

bool solve(int32_t key) {
    return (key >= KEY_CMD_SOLVE_ROOT && key <= KEY_CMD_SOLVE_INTEGRAL) ||
           (key >= KEY_CMD_SOLVE_INTEGRAL_ROOT && key <= KEY_CMD_SOLVE_INTEGRAL_MIXED);
}

bool passed_on(int32_t r) {
    return r == KEY_CTRL_VWINDOW || r == KEY_CTRL_SETUP || r == KEY_CTRL_GRAPH_TABLE ||
           (r >= KEY_CMD_FIRST && r <= KEY_CMD_SOLVE_INTEGRAL_MIXED);
}

bool graphs_drawn(const PictPlotState& s) {
    return s.reg_drawn != 0 || s.yeq_drawn != 0;
}

// The engine works in the picture's window, on the whole screen.
GraphContext& picture_context(PictPlotState& s) {
    GraphContext& ctx = *s.gctx;
    ctx.view = s.pict_view;
    ctx.screen_flags = 0;
    return ctx;
}

void refresh(PictPlotState& s) {
    (void)pictplot_screen_refresh(*s.gctx, s, 0);
}

// The bar hidden and the status of the picture screen after a command.
void settle() {
    pictplot_menu_base(0);
    pictplot_status_reset();
}

// What the answer of an engine loop (graph_screen.h) means for the screen: QUIT back to the
// picture screen, G<->T (or an error box) on to the time graph; a changed window or setting
// empties the drawn graphs; otherwise the screen is drawn afresh from "VWIN" (fresh) or only
// recomposed, which keeps what was sketched.
int32_t engine_answer(PictPlotState& s, int r, bool fresh) {
    if (r == GRAPH_QUIT) return KEY_CTRL_QUIT;
    if (r == GRAPH_ERROR_SHOWN) return KEY_CTRL_GRAPH_TABLE;
    if (r == GRAPH_CHANGED) {
        pictplot_graph_reset(s);
        refresh(s);
        return 0;
    }
    if (fresh) {
        refresh(s);
    } else {
        pictplot_points_show(s);
    }
    return passed_on(r) ? r : 0;
}

// What the answer of the statistical-graph engine's zoom or trace means for the screen: the
// screen drawn afresh from "VWIN", then the time graph, the picture screen or the key passed on.
int32_t stat_answer(PictPlotState& s, int32_t r) {
    if (r == SGRAPH_TRACE_GRAPH_TEXT) return KEY_CTRL_GRAPH_TABLE;
    if (r == SGRAPH_TRACE_QUIT) return KEY_CTRL_QUIT;
    refresh(s);
    return passed_on(r) ? r : 0;
}

int32_t zoom_command(PictPlotState& s, int32_t key) {
    StatGraphSet set{};
    if (pictplot_stat_graphs_prepare(s, set) != 0) return 0;
    GraphContext& ctx = picture_context(s);
    const int32_t r = sgraph_zoom_command(ctx, key, set.graph, set.ext);
    settle();
    // A window that changed but could not be drawn takes the drawn graphs away.
    if (r == SGRAPH_TRACE_CHANGED) pictplot_graph_reset(s);
    return stat_answer(s, r);
}

int32_t sketch_command(PictPlotState& s, int32_t key) {
    if (sketch_on_graph(key) && !graphs_drawn(s)) return 0;
    GraphContext& ctx = picture_context(s);
    (void)pictplot_overlay_table(s, ctx);
    const int r = graph_command_handler(ctx, key);
    graph_coordval_delete();
    settle();
    return engine_answer(s, r, false);
}

int32_t solve_command(PictPlotState& s, int32_t key) {
    if (!graphs_drawn(s)) return 0;
    GraphContext& ctx = picture_context(s);
    (void)pictplot_overlay_table(s, ctx);
    const int r = graph_solve_run(ctx, key);
    settle();
    return engine_answer(s, r, false);
}

int32_t trace_command(PictPlotState& s) {
    if (s.has_points == 0) return 0;
    StatGraphSet set{};
    if (pictplot_stat_graphs_prepare(s, set) != 0) return 0;
    if (const int code = pictplot_plot_copies_prepare(set.graph, set.ext)) {
        (void)err_box(code, 1);
        refresh(s);
        return 0;
    }
    GraphContext& ctx = picture_context(s);
    const int32_t r = sgraph_trace_run(set.ext, set.graph, ctx);
    settle();
    return stat_answer(s, r);
}

int32_t modify_command(PictPlotState& s) {
    if (s.yeq_drawn == 0) {
        (void)err_box(CALC_ERR_NO_ITEM_SELECTED, 1);
        refresh(s);
        return 0;
    }
    GraphContext& ctx = picture_context(s);
    (void)pictplot_overlay_table(s, ctx);
    refresh(s);
    const int r = graph_modify_command(ctx);
    settle();
    return engine_answer(s, r, true);
}

// PAN drags the window over the picture: the engine draws the graphs anew at each drop and the
// context's composition puts the picture and the points (in the new window) under them.
int32_t pan_command(PictPlotState& s) {
    GraphContext& ctx = picture_context(s);
    if (graphs_drawn(s)) (void)pictplot_overlay_table(s, ctx);
    const int r = graph_pan_loop(ctx);
    settle();
    if (r == GRAPH_AC) {
        pictplot_graph_reset(s);
        refresh(s);
        return 0;
    }
    return engine_answer(s, r, true);
}

}  // namespace

bool pictplot_picture_command_is(int32_t key) {
    return zoom(key) || sketch(key) || solve(key) || key == KEY_CMD_TRACE ||
           key == PICT_CMD_MODIFY || key == PICT_CMD_PAN;
}

int32_t pictplot_picture_command(PictPlotState& state, int32_t key) {
    if (state.gctx == nullptr) return 0;
    if (zoom(key)) return zoom_command(state, key);
    if (key == KEY_CMD_TRACE) return trace_command(state);
    if (key == PICT_CMD_MODIFY) return modify_command(state);
    if (key == PICT_CMD_PAN) return pan_command(state);
    if (solve(key)) return solve_command(state, key);
    if (sketch(key)) return sketch_command(state, key);
    return 0;
}
