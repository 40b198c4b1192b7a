// The view of the statistical-graph screens and its commands (see sgraph_view_cmds.h).
#include "engines/sgraph/sgraph_view_cmds.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_trace.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/list_attrs.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

namespace {

// The statistical graphs draw no graph functions of their own: the screens share one empty table.
GraphFuncTable stat_table;

// The setup bytes that sgraph_setup_save_restore switches, put back on every way out.
class SetupKept {
  public:
    explicit SetupKept(const StatGraphListRecord* graph) : graph_(graph) {
        sgraph_setup_save_restore(graph_, 0);
    }
    ~SetupKept() { sgraph_setup_save_restore(graph_, 1); }
    SetupKept(const SetupKept&) = delete;
    SetupKept& operator=(const SetupKept&) = delete;

  private:
    const StatGraphListRecord* graph_;
};

// The answers of the graph engine's zoom (graph_zoom.h) that are not a new window.
constexpr int ZOOM_UNCHANGED = -6;
constexpr int ZOOM_GRAPH_TEXT = -11;
constexpr int ZOOM_WINDOW_CHANGED = -14;
constexpr int ZOOM_EXIT = -2;
constexpr int ZOOM_QUIT = -1;
constexpr int32_t ZOOM_MENU_LEVEL = 7;
// The answers of the engine's solving commands beside those of zoom: an error box was shown, AC.

}  // namespace

int sgraph_context_ready(const StatGraphListRecord* graph, GraphContext& ctx, bool fresh) {
    graph_func_table_clear(stat_table);
    ctx.plane = graph_planes;
    ctx.funcs = &stat_table;
    const SetupKept kept(graph);
    graph_settings_load(ctx);
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    if (const int code = graph_view_setup(ctx, 1)) return code;
    if (fresh) {
        if (const int code = graph_screen_setup(ctx)) {
            graph_work_reset();
            return code;
        }
    }
    return 0;
}

int sgraph_view_redraw(GraphContext& ctx) {
    graph_settings_load(ctx);
    if (const int code = graph_view_setup(ctx, 1)) return code;
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    if (const int code = graph_screen_setup(ctx)) return code;
    graph_redraw(ctx);
    return 0;
}

int sgraph_redraw_graphs(GraphContext& ctx, const StatGraphListRecord* graph,
                         const StatGraphListExt* ext) {
    if (const int code = sgraph_context_ready(graph, ctx, true)) return code;
    graph_redraw(ctx);
    if (const int code = sgraph_draw_graphs(ctx, graph, ext)) return code;
    // The graph functions chosen with DefG over the statistical graphs.
    if (graph[SGRAPH_FUNCTIONS_SLOT].draw == 1) {
        (void)graph_func_table_load(ctx, GFUNC_SELECT_STAT);
        if (const int code = graph_draw_all_funcs(ctx)) return code;
        graph_redraw(ctx);
    }
    return 0;
}

namespace {

// The graph engine's answer of a zoom or sketch command as the screen's result; a new window
// (0) is drawn at once.
int32_t engine_result(GraphContext& ctx, const StatGraphListRecord* graph,
                      const StatGraphListExt* ext, int r) {
    switch (r) {
        case 0:
            // An application that settles its own screen draws its graphs (over its picture)
            // itself.
            if (graph_profile(ctx).own_screen) return SGRAPH_TRACE_AGAIN;
            if (const int code = sgraph_redraw_graphs(ctx, graph, ext)) {
                sgraph_temp_clear_all();
                err_raise(code);
                return SGRAPH_TRACE_CHANGED;
            }
            return SGRAPH_TRACE_AGAIN;
        case ZOOM_WINDOW_CHANGED:
            return SGRAPH_TRACE_CHANGED;
        case ZOOM_GRAPH_TEXT:
            return SGRAPH_TRACE_GRAPH_TEXT;
        case ZOOM_UNCHANGED:
            return SGRAPH_TRACE_AGAIN;
        case ZOOM_EXIT:
            return SGRAPH_TRACE_EXIT;
        case ZOOM_QUIT:
            return SGRAPH_TRACE_QUIT;
        default:
            return r;
    }
}

}  // namespace

int32_t sgraph_zoom_command(GraphContext& ctx, int32_t command, const StatGraphListRecord* graph,
                            const StatGraphListExt* ext) {
    fkey_back_to_level_root();
    fkey_open_level(ZOOM_MENU_LEVEL);
    const int r = graph_zoom_command(ctx, command);
    fkey_close_level();
    return engine_result(ctx, graph, ext, r);
}

int32_t sgraph_sketch_command(GraphContext& ctx, int32_t command, const StatGraphListExt* ext,
                              const StatGraphListRecord* graph) {
    fkey_back_to_level_root();
    if (command == KEY_CMD_CLS) {
        graph_boxzoom_delete();
        if (const int code = sgraph_redraw_graphs(ctx, graph, ext)) {
            for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) sgraph_slot_temps_delete(s);
            sgraph_common_temps_delete();
            item_dclist_delete_all();
            err_raise(code);
            return SGRAPH_TRACE_CHANGED;
        }
        return SGRAPH_TRACE_AGAIN;
    }
    fkey_open_level(ZOOM_MENU_LEVEL);
    const int r = graph_command_handler(ctx, command);
    fkey_close_level();
    return engine_result(ctx, graph, ext, r);
}

int32_t sgraph_functions_command(GraphContext& ctx, int32_t command) {
    (void)graph_func_table_load(ctx, GFUNC_SELECT_STAT);
    const int r = graph_trace(ctx, command);
    graph_func_table_clear(*ctx.funcs);
    // Trace answers -11 for G<->T.
    switch (r) {
        case ZOOM_UNCHANGED:
            return SGRAPH_TRACE_AGAIN;
        case ZOOM_QUIT:
            return SGRAPH_TRACE_QUIT;
        case ZOOM_EXIT:
            return SGRAPH_TRACE_EXIT;
        case ZOOM_GRAPH_TEXT:
            return SGRAPH_TRACE_GRAPH_TEXT;
        case ZOOM_WINDOW_CHANGED:
            return SGRAPH_TRACE_CHANGED;
        default:
            return r;
    }
}
