// Choosing the graph a command acts on (see sgraph_select.h).
#include "engines/sgraph/sgraph_select.h"

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_hist_pair.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/sgraph_list_read.h"
#include "storage/stat_conditions.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

constexpr KeyMask SELECT_KEY_MASK = 231;
constexpr int32_t MIDDLE_COLUMN = 192;
// The last row of the graph area on which the cursor is shown. A curve point beyond it is given up
// in sgraph_slot_anchor_point, and select_loop tests the final row again after scaling it for box
// plots.
constexpr int32_t LAST_VISIBLE_ROW = 189;
// Box plots stand on row 15 × slot of the area; the cursor row is three times the anchor row.
constexpr int32_t BOX_ANCHOR_STEP = 15;
// Applied in select_loop, not in sgraph_slot_anchor_point, so another caller of that function gets
// the unscaled row. For slot 2 the anchor row is about 15 × 2 = 30 and the cursor goes to row 90.
constexpr int32_t BOX_ROW_FACTOR = 3;
constexpr int32_t MSG_STATGRAPH = 1467;
constexpr int32_t MSG_DATA = 1468;
constexpr int32_t MSG_REGRESSION = 1566;
// Bounds the coefficient array on the stack; the loop that fills it stops here even if the model
// reports a larger count.
constexpr int MAX_COEFFICIENTS = 5;

int read(int32_t list, uint32_t element, BcdNumber& out) {
    return stat_list_element_read(element, out, list);
}

// Elements count from 1: a list of 5 gives 5/2 + 1 = 3, a list of 4 also gives 3. An empty list,
// or a negative size, gives 1, so the read that follows decides whether that is an error.
uint32_t middle(int32_t list) {
    const int32_t n = stat_list_size(list);
    return static_cast<uint32_t>((n > 0 ? n : 0) / 2 + 1);
}

// The next slot of lowest-3 that is on, round from 3 to lowest (and back).
int slot_step(const StatGraphListRecord* graph, int slot, bool forward, int lowest) {
    // The starting slot is itself reached again at the end of the round, so a lone graph steps to
    // itself. With slots 1 and 3 on and lowest 1, forward from 3 wraps to 1. select_loop
    // recognises such a wrap by comparing the result with the slot it started from.
    int s = slot;
    for (int tries = 0; tries < SGRAPH_DRAWN_SLOTS; ++tries) {
        s = forward ? (s >= 3 ? lowest : s + 1) : (s <= lowest ? 3 : s - 1);
        if (graph[s].draw != 0) return s;
    }
    return slot;
}

// The selection loop over slots lowest-3 (graph records given) or the Bar data sets of ext[0].
int select_loop(const StatGraphListExt* ext, int& slot, const StatGraphListRecord* graph,
                GraphContext& ctx, int lowest, GraphSelection* chosen);

// The first slot that is on from `from` towards slot 0 (down) or slot 3 (up); from when none is.
int nearest_on(const StatGraphListRecord* graph, int from, bool up) {
    // The starting slot is tested first. When no slot is on, the result is a slot that is off, so
    // callers cannot take it as proof of a drawn graph.
    for (int s = from; s >= 0 && s < SGRAPH_DRAWN_SLOTS; s += up ? 1 : -1) {
        if (graph[s].draw != 0) return s;
    }
    return from;
}

}  // namespace

void sgraph_point_pixels(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y,
                         int32_t& column, int32_t& row) {
    // The row is not computed when the column is already out of range, and a failed row leaves a
    // valid column behind; both are therefore reset together, so that testing either one is
    // enough.
    if (graph_x_to_column(x, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN ||
        graph_y_to_row(ctx.view, row, y) != GRAPH_RANGE_IN) {
        column = -1;
        row = -1;
    }
}

// Both outputs start at -1, so every error return leaves a place that is not shown; select_loop
// ignores the code and relies on this. Most types fill x and y and share the conversion at the
// end, while regression curves work out their pixels directly.
int sgraph_slot_anchor_point(int32_t& column, int32_t& row, int slot,
                             const StatGraphListRecord& graph, const GraphContext& ctx) {
    column = -1;
    row = -1;
    BcdNumber x{};
    BcdNumber y{};
    const int32_t own = sgraph_slot_list(slot, 0);
    switch (graph.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE: {
            // The size of the x list picks the element for both lists, which keeps the two values
            // a pair; a y list without that element ends in its read error.
            const uint32_t k = middle(graph.x_list);
            if (const int code = read(graph.x_list, k, x)) return code;
            if (const int code = read(graph.y_list, k, y)) return code;
            break;
        }
        case SGRAPH_NPPLOT: {
            const uint32_t k = middle(own);
            if (const int code = read(own, k, x)) return code;
            if (const int code = read(own + 1, k, y)) return code;
            break;
        }
        case SGRAPH_HIST:
        case SGRAPH_BROKEN: {
            BcdNumber start{};
            BcdNumber width{};
            if (sgraph_hist_pair_read(graph_profile(ctx), start, width) != 0)
                return CALC_ERR_MEMORY;
            const uint32_t k = middle(own);
            if (const int code = read(own, k, x)) return code;
            if (const int code = read(own + 1, k, y)) return code;
            // Moves the point right by half the class width: a list value of 20 with width 10 puts
            // the cursor at 25.
            x = gnum_add(x, gnum_div(width, gnum_int(2)));
            break;
        }
        case SGRAPH_MEDBOX:
        case SGRAPH_MODBOX:
            // The two box types keep the value used here at different elements of the slot's own
            // list. The height is no datum but a fixed row per slot, turned into a y value so that
            // the shared conversion below can turn it back into a row.
            if (const int code = read(own, graph.type == SGRAPH_MEDBOX ? 3 : 4, x)) return code;
            graph_row_to_y(y, BOX_ANCHOR_STEP * slot, ctx.view);
            break;
        case SGRAPH_NDIST:
            // Here x and y are two elements of one list, unlike the types above, which take them
            // from a pair of lists.
            if (const int code = read(own, 1, x)) return code;
            if (const int code = read(own, 2, y)) return code;
            break;
        default: {
            // A type without a representative point is not an error: it answers 0 with both
            // outputs still -1, and the selection then shows its caption without a cursor.
            if (!sgraph_is_regression(graph.type)) return 0;
            BcdNumber k[MAX_COEFFICIENTS] = {};
            const int count = sgraph_model_coefficient_count(graph.type);
            for (int i = 0; i < count && i < MAX_COEFFICIENTS; ++i) {
                if (const int code = read(own, static_cast<uint32_t>(i + 1), k[i])) return code;
            }
            // The column is fixed, so the curve is evaluated just there and the row comes back in
            // pixels; sgraph_point_pixels is not needed.
            column = MIDDLE_COLUMN;
            row = sgraph_model_row_at_column(ctx, y, MIDDLE_COLUMN, graph.type, k);
            if (row < 0 || row > LAST_VISIBLE_ROW) {
                column = -1;
                row = -1;
            }
            return 0;
        }
    }
    sgraph_point_pixels(ctx, x, y, column, row);
    return 0;
}

// Bars count from 1 and k is not checked here beyond what the read refuses. The centre is start +
// (k - 1) × step + width / 2: with start 1, step 4 and width 2, bar 3 has its centre at 1 + 8 + 1
// = 10.
int sgraph_bar_point(int32_t& column, int32_t& row, int set, int32_t k, const StatGraphListExt& ext,
                     const GraphContext& ctx) {
    column = -1;
    row = -1;
    if (set < 1 || set > 3) return CALC_ERR_MEMORY;
    BcdNumber value{};
    // Whatever the read error was, callers get the one memory code.
    if (read(ext.bar_data[set - 1], static_cast<uint32_t>(k), value) != 0) return CALC_ERR_MEMORY;
    BcdNumber start{};
    BcdNumber width{};
    BcdNumber step{};
    sgraph_bar_geometry(ext, set, start, width, step);
    const BcdNumber offset = gnum_mul(gnum_int(k - 1), step);
    const BcdNumber centre = gnum_add(gnum_add(start, offset), gnum_div(width, gnum_int(2)));
    if (ext.stick_style == 1) {
        sgraph_point_pixels(ctx, value, centre, column, row);
    } else {
        sgraph_point_pixels(ctx, centre, value, column, row);
    }
    return 0;
}

int sgraph_bar_anchor_point(int32_t& column, int32_t& row, int set, const StatGraphListExt& ext,
                            const GraphContext& ctx) {
    // The test must come before the data list is looked up, since set - 1 indexes bar_data;
    // sgraph_bar_point repeats it for its direct callers.
    if (set < 1 || set > 3) {
        column = -1;
        row = -1;
        return CALC_ERR_MEMORY;
    }
    const auto k = static_cast<int32_t>(middle(ext.bar_data[set - 1]));
    return sgraph_bar_point(column, row, set, k, ext, ctx);
}

int sgraph_bar_set_step(int current, bool forward, const StatGraphListExt& ext) {
    if (current > 3) return current;
    int s = current;
    // Three steps go once round the sets, the last one returning to the current set. A list number
    // of 0 marks a set that is not named and is skipped: with sets 1 and 3 named, forward from 1
    // gives 3.
    for (int tries = 0; tries < 3; ++tries) {
        s = forward ? (s >= 3 ? 1 : s + 1) : (s <= 1 ? 3 : s - 1);
        if (ext.bar_data[s - 1] != 0) return s;
    }
    return current;
}

int sgraph_calc_graph_select(const StatGraphListExt* ext, int& slot,
                             const StatGraphListRecord* graph, GraphContext& ctx) {
    // With lowest 1 the loop can neither stop on slot 0 nor enter the graph functions, which it
    // does just for lowest 0; hence no place for a chosen function is needed.
    return select_loop(ext, slot, graph, ctx, 1, nullptr);
}

int sgraph_graph_cursor_select(int& slot, const StatGraphListExt* ext,
                               const StatGraphListRecord* graph, GraphContext& ctx,
                               GraphSelection* chosen) {
    return select_loop(ext, slot, graph, ctx, graph != nullptr ? 0 : 1, chosen);
}

int sgraph_format_graph_select(int& slot, const StatGraphListRecord* graph,
                               const StatGraphListExt* ext, GraphContext& ctx,
                               GraphSelection* chosen) {
    int on = 0;
    slot = -1;
    for (int s = 0; s < SGRAPH_SLOTS; ++s) {
        if (graph[s].draw != 1) continue;
        if (slot < 0) slot = s;
        ++on;
    }
    if (slot < 0) slot = 0;
    if (on <= 1) return SGRAPH_SELECT_DONE;
    if (on == 2 && graph[SGRAPH_FUNCTIONS_SLOT].draw == 1) {
        // A graph and the functions over it: without a function FORMAT can act on, the graph.
        (void)graph_func_table_load(ctx, GFUNC_SELECT_STAT);
        int index = 0;
        int element = 0;
        // A trial run with the FORMAT key: just the answer matters, index and element are dropped.
        // The table is cleared before the answer is tested because functions_step loads it again
        // if the choice goes on.
        const int none = graph_trace_prepare(ctx, KEY_CTRL_FORMAT, index, element);
        graph_func_table_clear(*ctx.funcs);
        if (none != 0) return SGRAPH_SELECT_DONE;
    }
    return sgraph_graph_cursor_select(slot, ext, graph, ctx, chosen);
}

namespace {

// The step into the graph functions drawn over the graphs, entered with key: the chosen
// function's number (its table loaded in the context and chosen filled for the caller),
// SGRAPH_SELECT_QUIT or _EXIT, or FUNCTIONS_LEFT_TOP / _BOTTOM where the step comes back to the
// graphs (also when no function can be chosen, in the direction of key).
constexpr int FUNCTIONS_LEFT_TOP = -100;
// Both values stay apart from the EXIT and QUIT results (-2 and -1) and from positive function
// numbers, so select_loop can tell all outcomes from one int.
constexpr int FUNCTIONS_LEFT_BOTTOM = -101;
int functions_step(GraphContext& ctx, int32_t key, GraphSelection* chosen) {
    (void)graph_func_table_load(ctx, GFUNC_SELECT_STAT);
    GraphSelection selection{};
    const int r = graph_select_loop(ctx, selection, KEY_CTRL_FORMAT, -1, key);
    // On this path the function table stays loaded, because the caller still works with the chosen
    // entry and has to clear it; all other outcomes clear it below.
    if (r == 0 && selection.index1 >= 0) {
        if (chosen != nullptr) *chosen = selection;
        return ctx.funcs->entries[selection.index1].number;
    }
    graph_func_table_clear(*ctx.funcs);
    if (r == SGRAPH_SELECT_QUIT) return SGRAPH_SELECT_QUIT;
    if (r == GRAPH_SELECT_LEFT_TOP) return FUNCTIONS_LEFT_TOP;
    if (r == GRAPH_SELECT_LEFT_BOTTOM) return FUNCTIONS_LEFT_BOTTOM;
    // With nothing to choose, the step behaves as if it had crossed the functions: UP goes on to
    // the graphs from slot 3 downwards, DOWN from slot 0 upwards.
    if (r == GRAPH_NOTHING) return key == KEY_CTRL_UP ? FUNCTIONS_LEFT_TOP : FUNCTIONS_LEFT_BOTTOM;
    // EXIT, and whatever else ends the engine's choice, leaves the choice.
    return SGRAPH_SELECT_EXIT;
}

// Runs one round per key: redraw, caption, cursor, wait, then act on the key. slot is changed at
// each step, so after EXIT or QUIT it holds the graph last reached, not the one passed in.
int select_loop(const StatGraphListExt* ext, int& slot, const StatGraphListRecord* graph,
                GraphContext& ctx, int lowest, GraphSelection* chosen) {
    FkeyScreenKeep screen_keep(0, 0);
    key_mask = SELECT_KEY_MASK;
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    // A null graph selects the Bar data sets; ext[0] then describes the chart and slot is a set
    // number from 1 to 3.
    const bool bars = graph == nullptr;
    const bool lying = bars && ext[0].stick_style == 1;
    int result = SGRAPH_SELECT_EXIT;
    for (;;) {
        graph_redraw(ctx);
        int32_t column = -1;
        int32_t row = -1;
        if (bars) {
            (void)sgraph_bar_anchor_point(column, row, slot, ext[0], ctx);
            uint8_t colour = COLOR_BLACK;
            // Guards the index slot - 1; a slot outside 1-3 keeps the black caption.
            if (slot >= 1 && slot <= 3) {
                (void)sgraph_bar_set_colour(ext[0].bar_data[slot - 1], colour, slot - 1, ext[0]);
            }
            sgraph_draw_message_number(MSG_DATA, slot, colour);
        } else {
            uint8_t colour = COLOR_BLACK;
            sgraph_caption_colour(ext[slot], graph[slot], slot, colour);
            (void)sgraph_slot_anchor_point(column, row, slot, graph[slot], ctx);
            const int type = graph[slot].type;
            if ((type == SGRAPH_MEDBOX || type == SGRAPH_MODBOX) && row >= 0) {
                row *= BOX_ROW_FACTOR;
            }
            sgraph_draw_message_number(slot == 0 ? MSG_REGRESSION : MSG_STATGRAPH,
                                       slot == 0 ? -1 : slot, colour);
        }
        // Kept in a variable so that the cursor is hidden after the wait exactly when it was shown
        // before it.
        const bool shown = column >= 0 && row >= 0 && row <= LAST_VISIBLE_ROW;
        if (shown) graph_cursor_show(column, row, 5, KEY_CMD_TRACE);
        if (fkey_current_menu() != 0 && fkey_current_menu() != FKEY_STACK_END) fkey_draw_bar();
        graph_display_flush();
        KeyCode code = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&code, 0, &repeat);
        if (shown) graph_cursor_hide(KEY_CMD_TRACE);
        if (kind == 1) continue;
        const int32_t key = static_cast<int32_t>(code);
        if (key == KEY_CTRL_EXE) {
            result = SGRAPH_SELECT_DONE;
            break;
        }
        if (key == KEY_CTRL_EXIT) {
            result = SGRAPH_SELECT_EXIT;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            result = SGRAPH_SELECT_QUIT;
            break;
        }
        const bool back = lying ? key == KEY_CTRL_LEFT : key == KEY_CTRL_UP;
        const bool on = lying ? key == KEY_CTRL_RIGHT : key == KEY_CTRL_DOWN;
        if (!back && !on) continue;
        if (bars) {
            slot = sgraph_bar_set_step(slot, on, ext[0]);
            continue;
        }
        const int next = slot_step(graph, slot, on, lowest);
        // FORMAT's choice: past the last or the first graph lie the graph functions drawn over
        // them, chosen by the graph engine's choice entered with the key. Leaving it at its top
        // comes back to slot 3 (or the nearest lower one that is on), at its bottom to slot 0
        // (or the nearest higher one); with no function to choose the step goes on the same way.
        const bool passed_end = on ? next <= slot : next >= slot;
        // A step that did not move in the direction of the key has wrapped or stayed put. With
        // slots 1 and 3 on, DOWN from 3 gives 1, and 1 <= 3 counts as passing the end; a lone
        // graph passes it in both directions.
        if (lowest == 0 && passed_end && graph[SGRAPH_FUNCTIONS_SLOT].draw == 1) {
            const int r = functions_step(ctx, key, chosen);
            if (r == SGRAPH_SELECT_QUIT || r == SGRAPH_SELECT_EXIT) {
                result = r;
                break;
            }
            // A positive result is the function's number, handed on as the result of the whole
            // selection, with slot telling the caller that it means a function and not a graph.
            if (r > 0) {
                slot = SGRAPH_FUNCTIONS_SLOT;
                result = r;
                break;
            }
            slot =
                r == FUNCTIONS_LEFT_TOP ? nearest_on(graph, 3, false) : nearest_on(graph, 0, true);
            continue;
        }
        slot = next;
    }
    fkey_close_level();
    screen_keep.give_back();  // the caller's menu is in place for the graph drawn again
    graph_redraw(ctx);
    return result;
}

}  // namespace
