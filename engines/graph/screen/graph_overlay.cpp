// The overlay functions of the statistical graphs (see graph_overlay.h).
#include "engines/graph/screen/graph_overlay.h"

#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_trace.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/key_wait.h"

namespace {

// Draws and traces the functions selected for statistical graphs by putting a private function
// table into the context for the length of one call. Both entry points construct a TableSwapped
// first, load the table with GFUNC_SELECT_STAT and stop early when the load answers 0; the
// destructor puts the caller's table back on each return path. The table is a single static object
// which the constructor clears, so one of these calls must not run inside another.
constexpr int32_t CMD_OVERLAY = 369;

// The table of the overlay functions, put in place of the context's own while they are used.
GraphFuncTable overlay_table;

class TableSwapped {
  public:
    explicit TableSwapped(GraphContext& ctx) : ctx_(ctx), saved_(ctx.funcs) {
        graph_func_table_clear(overlay_table);
        ctx.funcs = &overlay_table;
    }
    ~TableSwapped() { ctx_.funcs = saved_; }
    TableSwapped(const TableSwapped&) = delete;
    TableSwapped& operator=(const TableSwapped&) = delete;

  private:
    GraphContext& ctx_;
    GraphFuncTable* saved_;
};

}  // namespace

int graph_redraw_base(GraphContext& ctx) {
    const TableSwapped swapped(ctx);
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_PLOT);
    ctx.settings = static_cast<uint8_t>(ctx.settings & ~GRAPH_SET_SIMUL);
    if (graph_func_table_load(ctx, GFUNC_SELECT_STAT) == 0) return GRAPH_OVERLAY_NONE_SELECTED;
    ctx.ineq_count = 0;
    graph_redraw(ctx);
    return graph_draw_all_funcs(ctx);
}

int graph_temp_func_loop(int32_t key, GraphContext& ctx, BcdNumber& x) {
    const TableSwapped swapped(ctx);
    const int none = key == KEY_CTRL_UP ? -24 : -25;
    if (graph_func_table_load(ctx, GFUNC_SELECT_STAT) == 0) return none;
    int index = graph_func_table_count(*ctx.funcs) - 1;
    int element = graph_element_count(ctx.funcs->entries[index]);
    // The first graph trace may use (the next one down from the last: the first).
    if (!graph_trace_next_qualified(CMD_OVERLAY, ctx, index, element, true)) return none;
    if (key == KEY_CTRL_DOWN &&
        !graph_trace_next_qualified(CMD_OVERLAY, ctx, index, element, true)) {
        return none;
    }
    graph_redraw(ctx);
    // The cursor position goes in and out through ext_xmin: trace starts from the x put there, and
    // the place where it stopped is read back from the same field.
    ctx.view.ext_xmin = x;
    const int r = graph_trace_on(ctx, CMD_OVERLAY, index, element);
    x = ctx.view.ext_xmin;
    // '*' and '+' become -24 and -25, the same answers as when no graph qualifies, so the caller
    // needs no separate case for an empty trace.
    switch (r) {
        case 0:
            return -30;
        case '*':
            return -24;
        case '+':
            return -25;
        case GRAPH_CHANGED:
            return -27;
        case GRAPH_ERROR_SHOWN:
            return -23;
        case GRAPH_EXIT:
            return -21;
        case GRAPH_QUIT:
            return -22;
        default:
            return r;
    }
}
