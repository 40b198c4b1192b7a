// The web of the recursion graphs walked step by step with EXE (see recur_graph.h); the graph
// screen runs it on a drawn web.
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/eval_hooks.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t CURSOR_COLOUR = 5;
// The start values of an, bn, cn follow entry 11 of the recursion values.
constexpr int START_VALUE_BEFORE = 11;
// The coordinate readout setting of the context's settings byte.
constexpr uint8_t SETTINGS_READOUT = 0x03;

// The SHIFT menu whose first label is "Store In Variable Mem" ends the walk.
constexpr int16_t LABEL_STORE_IN_VARIABLE = 635;
bool store_menu_open() {
    const int32_t menu = fkey_current_menu();
    if (menu < FKEY_SHIFT_FIRST || menu > FKEY_SHIFT_LAST) return false;
    FkeyMenu items{};
    return fkey_get_menu_items(menu, &items) != 0 &&
           items.items[0].label == LABEL_STORE_IN_VARIABLE;
}

// The web entries before the line Y=X.
int formula_count(const GraphContext& ctx) {
    int n = 0;
    while (n < GRAPH_TABLE_ENTRIES && ctx.funcs->entries[n].style != GRAPH_STYLE_END &&
           ctx.funcs->entries[n].number != 0) {
        ++n;
    }
    return n;
}

// Where the web of one formula stands: its point, whether the next EXE goes to the curve, and
// the point's pixel by the wide conversions (the line) and the strict ones (the cursor).
struct WebWalk {
    int index;
    BcdNumber x;
    BcdNumber y;
    bool to_curve;
    int32_t column;
    int32_t row;
    uint16_t wide;
};

void place(const GraphContext& ctx, WebWalk& w) {
    w.wide = graph_x_to_column_wide(w.x, ctx.view, w.column, ctx.screen_flags) |
             graph_y_to_row_wide(ctx.view, w.row, w.y);
}

// The web of formula `index` from its start value on the x axis. 0 or the error code.
int start(const GraphContext& ctx, int index, WebWalk& w) {
    w.index = index;
    w.y = gnum_int(0);
    w.to_curve = true;
    const int code =
        recur_term_value_get(START_VALUE_BEFORE + ctx.funcs->entries[index].number, w.x);
    place(ctx, w);
    return code;
}

// One step: up or down to the curve, or across to Y=X, drawn when both ends are in range.
int step(GraphContext& ctx, WebWalk& w) {
    const int32_t column = w.column;
    const int32_t row = w.row;
    const uint16_t wide = w.wide;
    if (w.to_curve) {
        BcdNumber y{};
        int code = graph_func_eval_at(w.x, y, ctx, w.index, 1);
        if (code == 0 && number_is_error(y)) {
            code = gnum_error_code(y) != 0 ? static_cast<int>(gnum_error_code(y))
                                           : static_cast<int>(CALC_ERR_MATH);
        }
        if (code != 0) return code;
        w.y = y;
    } else {
        w.x = w.y;
    }
    w.to_curve = !w.to_curve;
    place(ctx, w);
    if (wide == 0 && w.wide == 0) {
        graph_line_styled(ctx.plane, ctx.screen_flags, column, row, w.column, w.row,
                          GRAPH_STYLE_THIN, CURSOR_COLOUR);
    }
    return 0;
}

// The labels and the readout of the walk over the redrawn screen.
void show(GraphContext& ctx, WebWalk& w) {
    if (((ctx.mode & GRAPH_MODE_LABEL_MASK) >> GRAPH_MODE_LABEL_SHIFT) == 1) {
        (void)graph_draw_labels(w.index, ctx, 1, 0);
    }
    if ((ctx.settings & SETTINGS_READOUT) != 0) graph_coord_readout_xy(w.x, w.y);
}

}  // namespace

int recur_web_trace(GraphContext& ctx) {
    fkey_back_to_level_root();
    graph_redraw(ctx);
    if (!graph_profile(ctx).program_screen)
        (void)graph_status_command_text(ctx, 0, KEY_CMD_WEB_TRACE);
    const int formulas = formula_count(ctx);
    if (formulas == 0) return GRAPH_NOTHING;
    WebWalk w{};
    int code = start(ctx, 0, w);
    if (code != 0) {
        err_raise(code);
        return GRAPH_EXIT;
    }
    for (;;) {
        show(ctx, w);
        GraphReadoutBand band{};
        graph_band_save(band, graph_profile(ctx));
        int32_t cursor_column = 0;
        int32_t cursor_row = 0;
        const bool inside = (graph_x_to_column(w.x, ctx.view, cursor_column, ctx.screen_flags) |
                             graph_y_to_row(ctx.view, cursor_row, w.y)) == 0;
        if (inside) graph_cursor_show(cursor_column, cursor_row, CURSOR_COLOUR, KEY_CMD_WEB_TRACE);
        graph_display_flush();
        text_cursor_hide();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        if (inside) graph_cursor_hide(KEY_CMD_WEB_TRACE);
        graph_band_restore(band);
        if (store_menu_open()) return GRAPH_NOTHING;
        // A character ends the walk: the graph key loop takes it.
        if (kind == 1) return key;
        switch (key) {
            case KEY_CTRL_EXE:
                code = step(ctx, w);
                if (code != 0) {
                    // Only the step to the curve evaluates.
                    graph_work_reset();
                    err_raise(code);
                    return GRAPH_EXIT;
                }
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN: {
                const int next = key == KEY_CTRL_DOWN ? (w.index + 1) % formulas
                                                      : (w.index + formulas - 1) % formulas;
                code = start(ctx, next, w);
                if (code != 0) {
                    err_raise(code);
                    return GRAPH_EXIT;
                }
                break;
            }
            case KEY_CMD_STORE_LIST:
                break;
            default: {
                const int r = graph_cursor_common_key(ctx, key);
                if (r != 0) return r;
                break;
            }
        }
        graph_redraw(ctx);
    }
}
