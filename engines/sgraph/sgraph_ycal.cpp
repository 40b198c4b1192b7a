// Y-CAL on the statistical-graph screen (see sgraph_ycal.h).
#include "engines/sgraph/sgraph_ycal.h"

#include <memory>

#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/graph_app.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_select.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "statlib/stat_lists.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t RESULT_AGAIN = -30;
constexpr int32_t RESULT_EXIT = -21;
constexpr int32_t RESULT_QUIT = -22;
constexpr int32_t RESULT_GRAPH_TEXT = -23;
constexpr int32_t RESULT_CHANGED = -27;
constexpr int32_t RESULT_UP = -24;
constexpr int32_t RESULT_DOWN = -25;
constexpr int32_t MSG_STATGRAPH = 1467;
constexpr int32_t MSG_REGRESSION = 1566;
constexpr int32_t MSG_ENTER_X = 444;
constexpr int32_t MSG_BLANK = 445;
constexpr int32_t MSG_X_PROMPT = 2099;
constexpr int32_t MSG_SELECT_GRAPH = 1912;
constexpr PopupSize ENTRY_POPUP = 3;
// The entry line of the popup: its third line.
constexpr int32_t ENTRY_LINE = 5;
constexpr int32_t ENTRY_COLUMN = 3;
constexpr int32_t LAST_VISIBLE_ROW = 189;
constexpr int MAX_COEFFICIENTS = 5;
constexpr uint8_t VAR_X = 88;
constexpr uint8_t VAR_Y = 89;
constexpr uint8_t GRAPH_FUNC_OFF = 1;
// The application menu that holds the screen's copy of the SHIFT menu's root.
constexpr int32_t SHIFT_MENU_COPY = 7;
constexpr int32_t MIDDLE_COLUMN = 192;

bool regression_on(const StatGraphListRecord& g) {
    return g.draw == 1 && sgraph_is_regression(g.type);
}

void caption(const StatGraphListExt* ext, int slot) {
    const uint8_t colour = ext != nullptr
                               ? static_cast<uint8_t>(ext[slot].style[SGRAPH_STYLE_COLOUR] & 0x0F)
                               : uint8_t{COLOR_BLACK};
    sgraph_draw_message_number(slot == 0 ? MSG_REGRESSION : MSG_STATGRAPH, slot == 0 ? -1 : slot,
                               colour);
}

void store_variable(const BcdNumber& value, uint8_t code) {
    if (number_is_error(value)) return;
    CalcValue v{};
    for (size_t i = 0; i < sizeof value.bytes; ++i) v.bytes[i] = value.bytes[i];
    (void)mcs_alpha_store(v, code);
}

// What a key does on the curve loops: an entry (with the key as its first character, or
// empty), a redraw of the same point (V-Window or SETUP left unchanged), or a result.
struct KeyAction {
    bool entry;
    int first_is_char;
    int32_t key;
    int32_t result;
    bool redraw = false;
};

constexpr KeyAction kEmptyEntry{true, 0, 0, 0};

// The keys common to the loops; go_on is set for keys that only keep the loop going.
KeyAction key_action(int kind, int32_t key, GraphContext& ctx, bool& go_on) {
    go_on = false;
    if (kind == 1) {
        if (sgraph_is_input_char(key)) return {true, 1, key, 0};
        return {false, 0, 0, key};
    }
    switch (key) {
        case KEY_CTRL_EXE:
        case KEY_CTRL_XTT:
            return kEmptyEntry;
        case KEY_CTRL_EXIT:
            return {false, 0, 0, RESULT_EXIT};
        case KEY_CTRL_AC:
            return {false, 0, 0, KEY_CMD_AC_PATH};
        case KEY_CTRL_UP:
            return {false, 0, 0, RESULT_UP};
        case KEY_CTRL_DOWN:
            return {false, 0, 0, RESULT_DOWN};
        case KEY_CTRL_QUIT:
            return {false, 0, 0, RESULT_QUIT};
        case KEY_CTRL_VWINDOW:
            if (graph_vwindow_screen(ctx) != 0) {
                graph_work_reset();
                return {false, 0, 0, RESULT_CHANGED};
            }
            // The screen is still under the cursor: the loop draws the graph and point again.
            return {false, 0, 0, 0, true};
        case KEY_CTRL_SETUP:
            if (graph_setup_screen(ctx) != 0) return {false, 0, 0, RESULT_CHANGED};
            return {false, 0, 0, 0, true};
        case KEY_CTRL_GRAPH_TABLE:
            return {false, 0, 0, RESULT_GRAPH_TEXT};
        case KEY_CMD_PICTURE_STORE:
        case KEY_CMD_PICTURE_RECALL:
            (void)graph_picture_memory_popup(key, ctx);
            if (key == KEY_CMD_PICTURE_RECALL) return {false, 0, 0, 0, true};
            break;
        default:
            if (key == 0 || (key >= KEY_CTRL_FIRST && key < KEY_CMD_FIRST)) break;
            return {false, 0, 0, key};
    }
    go_on = true;
    return {false, 0, 0, 0};
}

// The cursor at a point and one key; answers the action. SKETCH opened from the SHIFT menu ends
// the command (-30) so that the screen's key loop runs the sketch commands.
KeyAction wait_at(GraphContext& ctx, int32_t column, int32_t row) {
    auto band = std::make_unique<GraphReadoutBand>();
    for (;;) {
        graph_band_save(*band, graph_profile(ctx));
        const bool shown = column >= 0 && row >= 0 && row <= LAST_VISIBLE_ROW;
        if (shown) graph_cursor_show(column, row, 5, KEY_CMD_TRACE);
        if (fkey_current_menu() != 0 && fkey_current_menu() != FKEY_STACK_END) fkey_draw_bar();
        graph_display_flush();
        KeyCode code = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&code, 0, &repeat);
        if (shown) graph_cursor_hide(KEY_CMD_TRACE);
        graph_band_restore(*band);
        if (graph_menu_id_test()) return {false, 0, 0, RESULT_AGAIN};
        bool go_on = false;
        const KeyAction a = key_action(kind, static_cast<int32_t>(code), ctx, go_on);
        if (!go_on) return a;
    }
}

// The popup "Enter X-Value" over the X input, started as the action says. With a function entry
// (index >= 0) that has a domain part, an X outside it is Out of Domain and asked again. 0 with
// x, else the loop's result (-21 cancelled, -22 QUIT).
int32_t ask_x(const KeyAction& a, BcdNumber& x, GraphContext& ctx, int index) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, ENTRY_POPUP, nullptr);
    popup_clear_text_area(ENTRY_POPUP);
    (void)popup_print_msg(MSG_ENTER_X, ENTRY_POPUP, 1, 1);
    (void)popup_print_msg(MSG_BLANK, ENTRY_POPUP, 1, 2);
    int first_is_char = a.first_is_char;
    int32_t key = a.key;
    int r = 0;
    for (;;) {
        BcdNumber typed{};
        r = sgraph_x_input(typed, first_is_char, key, ENTRY_LINE);
        if (r != 0) break;
        const bool checked = index >= 0 && (ctx.funcs->entries[index].flags & GRAPH_F_DOMAIN) != 0;
        if (!checked || graph_func_domain_test(typed, ctx, index) == 0) {
            x = typed;
            break;
        }
        err_raise(CALC_ERR_DOMAIN);
        first_is_char = 0;
        key = KEY_CTRL_RIGHT;
    }
    if (opened > 0) (void)popup_close();
    text_state_restore(&print);
    if (r == -1) return RESULT_QUIT;
    return r != 0 ? RESULT_EXIT : 0;
}

// The X entry of a regression graph, then its point: loops until a key ends it. V-Window or
// SETUP left unchanged shows the same X again.
int32_t value_loop(const StatGraphListRecord* graph, const StatGraphListExt* ext, int slot,
                   GraphContext& ctx, KeyAction a) {
    BcdNumber x{};
    for (;;) {
        if (a.entry) {
            if (const int32_t r = ask_x(a, x, ctx, -1)) return r;
        }
        graph_redraw(ctx);
        if (system_state.func_label != GRAPH_FUNC_OFF) caption(ext, slot);
        BcdNumber y{};
        if (const int code = sgraph_regression_value_at(y, x, slot, graph[slot])) {
            err_raise(code);
            return RESULT_EXIT;
        }
        store_variable(x, VAR_X);
        store_variable(y, VAR_Y);
        if (system_state.coord_display == 0) graph_coord_readout_xy(x, y);
        int32_t column = -1;
        int32_t row = -1;
        sgraph_point_pixels(ctx, x, y, column, row);
        a = wait_at(ctx, column, row);
        if (!a.entry && !a.redraw) return a.result;
    }
}

// One regression graph: its caption and cursor, then the X entries.
int32_t graph_loop(const StatGraphListRecord* graph, const StatGraphListExt* ext, int slot,
                   GraphContext& ctx, int count) {
    for (;;) {
        graph_redraw(ctx);
        caption(ext, slot);
        int32_t column = -1;
        int32_t row = -1;
        if (const int code = sgraph_slot_anchor_point(column, row, slot, graph[slot], ctx)) {
            err_raise(code);
            return RESULT_EXIT;
        }
        const KeyAction a = count > 1 ? wait_at(ctx, column, row) : kEmptyEntry;
        if (a.redraw) continue;
        if (!a.entry) return a.result;
        return value_loop(graph, ext, slot, ctx, a);
    }
}

// ---- The graph functions drawn over the graphs: each entry (each element of a list graph) is a
// curve of its own.

// A drawn Y= function that Y-CAL can take.
bool function_curve(const GraphContext& ctx, int index) {
    return graph_trace_qualifies(ctx, index, KEY_CMD_Y_CAL) &&
           (ctx.funcs->entries[index].flags & GRAPH_F_OF_X) != 0;
}

// The next function curve downward or upward from (index, element); false when the walk
// passes the end of the table before one.
bool step_function(const GraphContext& ctx, int& index, int& element, bool down) {
    const int n = graph_func_table_count(*ctx.funcs);
    for (int tries = 0; tries <= n * GRAPH_MAX_GRAPHS; ++tries) {
        if (graph_trace_next_func(ctx, element, index, down ? KEY_CTRL_DOWN : KEY_CTRL_UP) != 0) {
            return false;
        }
        if (function_curve(ctx, index)) return true;
    }
    return false;
}

// The functions selected for the statistical graphs loaded and prepared, with the first curve
// (the last with last); false when there is none (the table is cleared then).
bool functions_load(GraphContext& ctx, int& index, int& element, bool last) {
    (void)graph_func_table_load(ctx, GFUNC_SELECT_STAT);
    int unused_index = 0;
    int unused_element = 0;
    const int n = graph_func_table_count(*ctx.funcs);
    if (n > 0 && graph_trace_prepare(ctx, KEY_CMD_Y_CAL, unused_index, unused_element) >= 0) {
        index = last ? n - 1 : 0;
        element = last ? graph_element_count(ctx.funcs->entries[index]) : 1;
        if (function_curve(ctx, index) || step_function(ctx, index, element, !last)) return true;
    }
    graph_func_table_clear(*ctx.funcs);
    return false;
}

int function_count(GraphContext& ctx) {
    int index = 0;
    int element = 0;
    if (!functions_load(ctx, index, element, false)) return 0;
    int count = 1;
    while (step_function(ctx, index, element, true)) ++count;
    graph_func_table_clear(*ctx.funcs);
    return count;
}

// The curves of the functions, from the first (arriving downward) or the last: the cursor on
// f(X) from the X of the middle column, X entries, UP and DOWN between the functions. -24 or
// -25 past the first or last function, else the command's result; -30 when none qualifies.
int32_t functions_loop(GraphContext& ctx, const BcdNumber& start_x, bool from_last, int count) {
    int index = 0;
    int element = 0;
    if (!functions_load(ctx, index, element, from_last)) return RESULT_AGAIN;
    BcdNumber x = start_x;
    bool entered = false;
    KeyAction a = count == 1 ? kEmptyEntry : KeyAction{false, 0, 0, 0, true};
    int32_t result = 0;
    for (;;) {
        if (a.entry) {
            if (const int32_t r = ask_x(a, x, ctx, index)) {
                result = r;
                break;
            }
            entered = true;
        }
        graph_redraw(ctx);
        BcdNumber y{};
        if (const int code = graph_func_eval_at(x, y, ctx, index, element)) {
            (void)graph_error_exit(code);
            result = RESULT_EXIT;
            break;
        }
        if (entered) {
            store_variable(x, VAR_X);
            store_variable(y, VAR_Y);
            if (system_state.coord_display == 0) graph_coord_readout_xy(x, y);
        }
        if (!entered || system_state.func_label != GRAPH_FUNC_OFF) {
            (void)graph_draw_labels(index, ctx, 1, 0);
        }
        int32_t column = -1;
        int32_t row = -1;
        sgraph_point_pixels(ctx, x, y, column, row);
        a = wait_at(ctx, column, row);
        if (a.entry || a.redraw) continue;
        if (a.result == RESULT_UP || a.result == RESULT_DOWN) {
            if (step_function(ctx, index, element, a.result == RESULT_DOWN)) {
                x = start_x;
                entered = false;
                a.redraw = true;
                continue;
            }
        }
        result = a.result;
        break;
    }
    graph_func_table_clear(*ctx.funcs);
    return result;
}

// The curve after `curve` (a regression slot, or SGRAPH_FUNCTIONS_SLOT for the functions) in
// the order regression slots 0..3, then the functions, then round again.
int next_curve(const StatGraphListRecord* graph, bool functions, int curve, bool down) {
    int order[SGRAPH_DRAWN_SLOTS + 1] = {};
    int n = 0;
    int at = 0;
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (s == curve) at = n;
        if (regression_on(graph[s])) order[n++] = s;
    }
    if (functions) {
        if (curve == SGRAPH_FUNCTIONS_SLOT) at = n;
        order[n++] = SGRAPH_FUNCTIONS_SLOT;
    }
    return order[(at + (down ? 1 : n - 1)) % n];
}

}  // namespace

int sgraph_x_input(BcdNumber& value, int first_is_char, int32_t key, int32_t line) {
    MessageText prompt{};
    msg_get_text(MSG_X_PROMPT, &prompt);
    const BcdNumber low = gnum_text("-1e98");
    const BcdNumber high = gnum_text("1e98");
    // The line starts empty as after AC.
    if (first_is_char == 0 && key == 0) key = KEY_CTRL_AC;
    for (;;) {
        InputPlace place{first_is_char, static_cast<KeyCode>(key), ENTRY_COLUMN, line};
        BcdNumber typed{};
        const int r = input_expr_at(&place, prompt.text, &typed);
        if (r == INPUT_QUIT) return -1;
        if (r != INPUT_ACCEPTED) return -2;
        typed = gnum_decimal(typed);
        if (gnum_lt(low, typed) && gnum_lt(typed, high)) {
            value = typed;
            return 0;
        }
        err_raise(CALC_ERR_DOMAIN);
        first_is_char = 0;
        key = KEY_CTRL_RIGHT;
    }
}

int sgraph_regression_value_at(BcdNumber& y, const BcdNumber& x, int slot,
                               const StatGraphListRecord& graph) {
    if (!sgraph_is_regression(graph.type)) return CALC_ERR_INVALID_SETTING;
    BcdNumber k[MAX_COEFFICIENTS] = {};
    const int count = sgraph_model_coefficient_count(graph.type);
    for (int i = 0; i < count && i < MAX_COEFFICIENTS; ++i) {
        if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i + 1), k[i],
                                                         sgraph_slot_list(slot, 0))) {
            return code;
        }
    }
    sgraph_model_eval(y, k, graph.type, x);
    if (number_is_error(y)) return y.bytes[1];
    return 0;
}

int32_t sgraph_ycal_command(const StatGraphListRecord* graph, const StatGraphListExt* ext,
                            GraphContext& ctx) {
    fkey_back_to_level_root();
    // An application with its own screen keeps its own bar: its base menu (0) stays.
    const bool own_screen = graph_profile(ctx).own_screen;
    if (own_screen) fkey_replace_base_menu(0);
    int count = 0;
    int first = -1;
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (!regression_on(graph[s])) continue;
        if (first < 0) first = s;
        ++count;
    }
    const int functions = graph[SGRAPH_FUNCTIONS_SLOT].draw == 1 ? function_count(ctx) : 0;
    count += functions;
    if (count == 0) return RESULT_AGAIN;
    // The bar shows the screen's copy of the SHIFT menu while Y-CAL runs.
    if (!own_screen) fkey_replace_base_menu(SHIFT_MENU_COPY);
    // With more than one curve the status bar says how to choose.
    if (count > 1) {
        status_set_text_style(MSG_SELECT_GRAPH, STATUS_ALIGN_AFTER, 15, 0);
        (void)status_flags_op(STATUS_TEXT, nullptr, nullptr, 4);
        status_redraw();
    }
    BcdNumber start_x{};
    graph_column_to_x(start_x, MIDDLE_COLUMN, ctx.view, ctx.screen_flags);
    int curve = first >= 0 ? first : SGRAPH_FUNCTIONS_SLOT;
    bool from_last = false;
    for (;;) {
        const int32_t r = curve == SGRAPH_FUNCTIONS_SLOT
                              ? functions_loop(ctx, start_x, from_last, count)
                              : graph_loop(graph, ext, curve, ctx, count);
        if (r != RESULT_UP && r != RESULT_DOWN) {
            if (count > 1) status_clear_text(1);
            return r;
        }
        curve = next_curve(graph, functions > 0, curve, r == RESULT_DOWN);
        from_last = r == RESULT_UP;
    }
}
