// The graph engines' commands on the graph screen's right pane. See pictplot_graph_cmds.h.
#include "apps/pictplot/pictplot_graph_cmds.h"

#include <cstring>

#include "apps/pictplot/pictplot_graph.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_prepare.h"
#include "apps/pictplot/pictplot_regression.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_stat.h"
#include "apps/pictplot/pictplot_views.h"
#include "base/busy.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/sgraph/sgraph_trace.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "storage/graph/pictplot_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/status_bar.h"

namespace {

constexpr int32_t kFirstRegression = 14;
constexpr int32_t kLastRegression = 25;
constexpr int32_t CMD_SKETCH = 370;
// The engines' answers that the screen acts on.
constexpr int32_t ENGINE_QUIT = -1;
constexpr int32_t ENGINE_WINDOW_CHANGED = -14;
constexpr int32_t ENGINE_CHANGED = -27;

bool regression(int32_t key) {
    return key >= kFirstRegression && key <= kLastRegression;
}

bool zoom(int32_t key) {
    return key == GRAPH_ZOOM_KEY_IN || key == GRAPH_ZOOM_KEY_OUT ||
           (key >= KEY_CMD_ZOOM_BOX && key <= KEY_CMD_ZOOM_PREVIOUS && key != KEY_CMD_ZOOM_AUTO);
}

bool sketch(int32_t key) {
    return key == CMD_SKETCH || (key >= KEY_CMD_CLS && key <= KEY_CMD_FLINE);
}

bool solve(int32_t key) {
    return (key >= KEY_CMD_SOLVE_ROOT && key <= KEY_CMD_SOLVE_INTEGRAL) ||
           (key >= KEY_CMD_SOLVE_INTEGRAL_ROOT && key <= KEY_CMD_SOLVE_INTEGRAL_INTSECT);
}

// The keys and commands a cursor of the engines hands back for the screen to run next.
bool passed_on(int32_t r) {
    return r == KEY_CTRL_VWINDOW || r == KEY_CTRL_SETUP || r == KEY_CTRL_GRAPH_TABLE ||
           (r >= KEY_CMD_ZOOM_BOX && r <= KEY_CMD_SOLVE_INTEGRAL_MIXED);
}

// Every recomposition of the engines while the right pane runs: the graph screen's own.
void compose(GraphContext&) {
    if (pictplot_state != nullptr) pictplot_graph_compose(*pictplot_state);
}

// The right pane for the engines, from construction to destruction: VWIN holds the time graph's
// axes, the context the time graph's view, the pane bits, the time axis's readout names and the
// graph screen's composition; its function table stays the application's. Afterwards VWIN gets
// the range view back, the context the picture view and the composition it had.
class RightPane {
  public:
    explicit RightPane(PictPlotState& s)
        : s_(s), ctx_(*s.gctx), funcs_(ctx_.funcs), compose_(ctx_.compose) {
        (void)pictplot_vwin_set_graph(s_);
        enter();
    }
    ~RightPane() {
        leave();
        (void)pictplot_vwin_store_range(s_);
    }
    RightPane(const RightPane&) = delete;
    RightPane& operator=(const RightPane&) = delete;

    // The context on the right pane again (after an engine loaded its own settings into it).
    void enter() {
        pictplot_graph_view_set(s_);
        ctx_.screen_flags = PICT_PANE | PICT_PANE_RIGHT;
        // Graph kind 0: the engines' Dual Graph kind would send zoom to VWINR.
        ctx_.mode = static_cast<uint8_t>(ctx_.mode & ~GRAPH_MODE_KIND_MASK);
        ctx_.compose = compose;
        ctx_.time_axis = s_.axis_mode == PICT_AXIS_TX ? GRAPH_TIME_AXIS_X : GRAPH_TIME_AXIS_Y;
    }
    void leave() {
        ctx_.screen_flags = 0;
        ctx_.compose = compose_;
        ctx_.time_axis = 0;
        ctx_.funcs = funcs_;
        ctx_.view = s_.pict_view;
    }
    GraphContext& ctx() { return ctx_; }

  private:
    PictPlotState& s_;
    GraphContext& ctx_;
    GraphFuncTable* funcs_;
    void (*compose_)(GraphContext&);
};

// The draw entries the engines get: the regression in the first when one was drawn; the points
// themselves are the application's markers, so no statistical graph of them is drawn again.
void curve_entries(const PictPlotState& s, StatGraphListRecord* graph) {
    std::memcpy(graph, s.sg_draw, sizeof s.sg_draw);
    for (int k = 0; k < SGRAPH_SLOTS; ++k) graph[k].draw = 0;
    if (s.reg_drawn != 0) graph[0].draw = 1;
}

int32_t run_regression(PictPlotState& s, int32_t command) {
    if (s.len_t < s.len_x || s.len_t < s.len_y) {
        (void)err_box(CALC_ERR_DIMENSION, 1);
        return PICT_CMD_LIST;
    }
    (void)busy_arm_break();
    busy_show_first_frame();
    int32_t r = PICT_REGRESSION_NO_MEMORY;
    if (pictplot_vwinr_set_graph(s) == 0 && pictplot_stat_conditions_set(s) == 0) {
        r = pictplot_regression_command(command);
    }
    s.gctx->screen_flags = 0;
    (void)pictplot_vwinr_store_range(s);
    s.gctx->view = s.pict_view;
    status_clear_text(1);
    if (r == KEY_CTRL_SETUP || r == KEY_CTRL_VWINDOW) return r;
    if (r == PICT_REGRESSION_DRAWN) {
        s.reg_drawn = 1;
        pictplot_graph_screen_draw(s);
        pictplot_menu_base(0);
        return PICT_GRAPH_GO_ON;
    }
    if (r == SGRAPH_TRACE_CHANGED || r == SGRAPH_TRACE_GRAPH_TEXT || r == SGRAPH_TRACE_EXIT) {
        pictplot_menu_base(0);
        pictplot_graph_screen_draw(s);
        return PICT_GRAPH_GO_ON;
    }
    if (r == SGRAPH_TRACE_QUIT) return PICT_RESULT_QUIT;
    return PICT_CMD_LIST;
}

// How the screen is drawn after an engine's command: afresh from the record's views (after a
// new window, or Cls), or composed again with what the command drew kept (sketches, shading).
enum class Redraw { Afresh, Kept };

// After an engine's command: the screen drawn again, and the engine's answer for the loop.
int32_t after_engine(PictPlotState& s, int32_t r, Redraw redraw) {
    if (redraw == Redraw::Afresh) {
        pictplot_graph_screen_draw(s);
    } else {
        pictplot_graph_compose(s);
    }
    if (r == ENGINE_QUIT || r == SGRAPH_TRACE_QUIT) return PICT_RESULT_QUIT;
    if (passed_on(r)) return r;
    return PICT_GRAPH_GO_ON;
}

int32_t run_zoom(PictPlotState& s, int32_t command) {
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    StatGraphListExt ext[SGRAPH_SLOTS] = {};
    curve_entries(s, graph);
    int32_t r = 0;
    {
        RightPane pane(s);
        r = sgraph_zoom_command(pane.ctx(), command, graph, ext);
        // The window the zoom stored becomes the time axis and the vertical range.
        pane.enter();
        (void)pictplot_view_from_vwin(s);
    }
    return after_engine(s, r, Redraw::Afresh);
}

int32_t run_sketch(PictPlotState& s, int32_t command) {
    int32_t r = 0;
    {
        RightPane pane(s);
        GraphContext& ctx = pane.ctx();
        if (s.reg_drawn != 0 || s.yeq_drawn != 0) {
            int count = 0;
            if (pictplot_overlay_table(s, ctx) > 0) (void)graph_func_table_prepare(ctx, count);
        } else {
            graph_func_table_clear(*ctx.funcs);
        }
        r = graph_command_handler(ctx, command);
    }
    graph_coordval_delete();
    const Redraw redraw =
        command == KEY_CMD_CLS || r == ENGINE_WINDOW_CHANGED ? Redraw::Afresh : Redraw::Kept;
    return after_engine(s, r == ENGINE_WINDOW_CHANGED ? PICT_GRAPH_GO_ON : r, redraw);
}

int32_t run_solve(PictPlotState& s, int32_t command) {
    if (s.reg_drawn == 0) return PICT_GRAPH_GO_ON;
    int32_t r = 0;
    {
        RightPane pane(s);
        GraphContext& ctx = pane.ctx();
        (void)pictplot_overlay_table(s, ctx);
        int count = 0;
        if (graph_func_table_prepare(ctx, count) == 0 && count > 0) {
            r = graph_solve_run(ctx, command);
        }
    }
    graph_coordval_delete();
    if (r == ENGINE_WINDOW_CHANGED) return PICT_CMD_LIST;
    return after_engine(s, r, Redraw::Kept);
}

int32_t run_trace(PictPlotState& s) {
    if (s.len_t == 0) return PICT_GRAPH_GO_ON;
    // The graphs of the points against time (and the regression when one is drawn) with the
    // plotted copies the trace walks; a failure has shown its box.
    (void)pictplot_vwinr_set_graph(s);
    StatGraphSet set{};
    if (pictplot_stat_graphs_prepare(s, set) != 0) return PICT_GRAPH_GO_ON;
    if (const int code = pictplot_plot_copies_prepare(set.graph, set.ext)) {
        sgraph_temp_clear_all();
        (void)err_box(code, 1);
        return after_engine(s, PICT_GRAPH_GO_ON, Redraw::Afresh);
    }
    int32_t r = 0;
    {
        RightPane pane(s);
        r = sgraph_trace_run(set.ext, set.graph, pane.ctx());
        status_clear_text(1);
    }
    if (r == ENGINE_CHANGED) {
        pictplot_pane_view_compute(s);
        return after_engine(s, PICT_GRAPH_GO_ON, Redraw::Afresh);
    }
    return after_engine(s, r, Redraw::Afresh);
}

}  // namespace

bool pictplot_graph_command_is(int32_t key) {
    return regression(key) || zoom(key) || sketch(key) || solve(key) || key == KEY_CMD_TRACE;
}

int32_t pictplot_graph_command(PictPlotState& s, int32_t key) {
    if (s.gctx == nullptr) return PICT_GRAPH_GO_ON;
    if (regression(key)) return run_regression(s, key);
    if (zoom(key)) return run_zoom(s, key);
    if (sketch(key)) return run_sketch(s, key);
    if (solve(key)) return run_solve(s, key);
    if (key == KEY_CMD_TRACE) return run_trace(s);
    return PICT_GRAPH_GO_ON;
}
