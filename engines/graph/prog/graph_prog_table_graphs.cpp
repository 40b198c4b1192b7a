// The drawing statements that draw the graphs of the table (DrawFTG-Con, DrawFTG-Plt) and
// ZoomAuto, which fits the V-Window to the graphs the planes hold (see graph_prog.h).
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "value/value.h"

namespace {

enum : uint16_t {
    TOKEN_DRAW_FTG_CON = 0xF724,
    TOKEN_DRAW_FTG_PLT = 0xF725,
    TOKEN_ZOOM_AUTO = 0xF920,
};

bool matrix_has_rows(uint8_t code) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    item_matrix_dims(code, rows, columns, 1);
    return rows > 0;
}

// All graphs of the table drawn once more, "GRPMODE" byte 1 kept; a failure discards the work
// records. 0 or the error.
int draw_funcs(GraphContext& ctx) {
    const uint8_t sub = graph_grpmode_read_sub();
    const int code = graph_draw_all_funcs(ctx);
    (void)graph_grpmode_write_sub(sub);
    if (code != 0) graph_work_reset();
    return code;
}

// DrawFTG-Con and DrawFTG-Plt: the points of the table, computed first when there is none.
int draw_table_graph(GraphContext& ctx, uint16_t command, CalcValue& result) {
    if (!matrix_has_rows(GRAPH_TABLE_MATRIX_CODE)) {
        if (gtable_functions_load(ctx) == 0)
            return graph_prog_fail(result, CALC_ERR_NO_ITEM_SELECTED);
        const int code = gtable_compute(ctx);
        if (code != 0) return graph_prog_fail(result, code);
    }
    const bool plot = command == TOKEN_DRAW_FTG_PLT;
    (void)graph_func_table_load(ctx, plot ? GRAPH_LOAD_TABLE_PLOT : GRAPH_LOAD_TABLE_CONNECT);
    return graph_prog_draw_with_mode(ctx, plot ? GRPMODE_TABLE_PLOT : GRPMODE_TABLE_CONNECT,
                                     result);
}

// The function table of what the planes hold, by the graph mode: 0 or the error.
int table_of_mode(GraphContext& ctx, uint8_t mode) {
    if (mode == GRPMODE_PROGRAM ||
        (mode >= GRAPH_PROG_MODE_INTEGRAL && mode <= GRAPH_PROG_MODE_PROB_LAST)) {
        (void)graph_comgraph_entries_build(*ctx.funcs);
        return 0;
    }
    if (mode == GRPMODE_DRAWGRAPH) {
        (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
        return 0;
    }
    if (mode == GRPMODE_TABLE_PLOT || mode == GRPMODE_TABLE_CONNECT) {
        if (!matrix_has_rows(GRAPH_TABLE_MATRIX_CODE)) return CALC_ERR_SYNTAX;
        (void)graph_func_table_load(
            ctx, mode == GRPMODE_TABLE_PLOT ? GRAPH_LOAD_TABLE_PLOT : GRAPH_LOAD_TABLE_CONNECT);
        return 0;
    }
    const int recursion = graph_prog_recur_code(mode);
    if (recursion != 0) {
        if (recur_table_rows() == 0) return CALC_ERR_NO_DATA;
        graph_prog_recur_context(ctx);
        (void)graph_prog_recur_entries(ctx, recursion);
        return 0;
    }
    return CALC_ERR_NO_ITEM_SELECTED;
}

// ZoomAuto: the window fitted to the graphs of the graph mode, then the screen drawn anew.
int zoom_auto(GraphContext& ctx, CalcValue& result) {
    int code = table_of_mode(ctx, graph_grpmode_read());
    if (code == 0) code = graph_zoom_auto(ctx);
    if (code != 0) return graph_prog_fail(result, code);
    code = graph_view_setup(ctx, 1);
    if (code == 0) code = graph_screen_setup(ctx);
    if (code != 0) return graph_prog_fail(result, code);
    graph_redraw(ctx);
    code = draw_funcs(ctx);
    if (code != 0) return graph_prog_fail(result, code);
    graph_redraw(ctx);
    return 1;
}

}  // namespace

int graph_prog_draw_with_mode(GraphContext& ctx, uint8_t mode, CalcValue& result) {
    int code = graph_prog_screen_ready(ctx);
    if (code != 0) return graph_prog_fail(result, code);
    graph_redraw(ctx);
    code = draw_funcs(ctx);
    if (code != 0) return graph_prog_fail(result, code);
    graph_redraw(ctx);
    if (graph_grpmode_write(mode) != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    return 1;
}

bool graph_prog_is_table_graph_command(uint16_t command) {
    return command == TOKEN_DRAW_FTG_CON || command == TOKEN_DRAW_FTG_PLT ||
           command == TOKEN_ZOOM_AUTO;
}

int graph_prog_table_graph_command(const GraphProfile& profile, uint16_t command,
                                   const uint8_t*& cursor, uint8_t* token, CalcValue& result) {
    tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    GraphContext ctx{};
    static GraphFuncTable table;
    graph_prog_context(ctx, table, profile);
    if (graph_grpmode_ensure() != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    const int code = graph_view_setup(ctx, 1);
    if (code != 0) return graph_prog_fail(result, code);
    if (command == TOKEN_ZOOM_AUTO) return zoom_auto(ctx, result);
    return draw_table_graph(ctx, command, result);
}
