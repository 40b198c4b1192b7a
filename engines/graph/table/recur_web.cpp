// The web graph of the recursion formulas: each formula as a function of its own term, drawn
// beside the line Y=X, and the web that climbs between the two (see recur_graph.h).
#include <cstdint>

#include "base/calc_string.h"
#include "base/display.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/eval_hooks.h"
#include "number/number_forms.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/mcs_items.h"

namespace {

constexpr int FORMULAS = 3;
constexpr uint8_t TOKEN_X = 0x90;
// Recursion values numbered as in "RECRG": the start values of an, bn, cn follow entry 11.
constexpr int START_VALUE_BEFORE = 11;
constexpr int WEB_NOT_ALLOWED = -1;
constexpr int WEB_BAD_TERM = -2;
constexpr uint32_t WEB_ENTRY_FLAGS = GRAPH_F_OF_X;

enum : uint16_t {
    TOKEN_AN = 0x7FA0,
    TOKEN_AN1 = 0x7FA1,
    TOKEN_AN2 = 0x7FA2,
    TOKEN_N = 0x7FA3,
    TOKEN_BN = 0x7FA7,
    TOKEN_BN1 = 0x7FA8,
    TOKEN_BN2 = 0x7FA9,
    TOKEN_CN = 0xF912,
    TOKEN_CN1 = 0xF913,
    TOKEN_CN2 = 0xF914,
};

// The term token of each formula's own sequence.
constexpr uint16_t OWN_TERM[FORMULAS + 1] = {0, TOKEN_AN, TOKEN_BN, TOKEN_CN};

// What a token of formula n's text becomes: 1 X, 0 itself, or the failure of the web.
int classify(uint16_t token, int n) {
    if (token == OWN_TERM[n]) return 1;
    switch (token) {
        case TOKEN_AN:
        case TOKEN_BN:
        case TOKEN_CN:
        case TOKEN_AN1:
        case TOKEN_AN2:
        case TOKEN_N:
        case TOKEN_BN1:
        case TOKEN_BN2:
            return WEB_BAD_TERM;
        case TOKEN_CN1:
        case TOKEN_CN2:
            return WEB_NOT_ALLOWED;
        default:
            return 0;
    }
}

// Formula n's text with its own term read as X into out (room for GRAPH_TEXT_SLOT bytes). 0, or
// the failure of the web.
int web_text(int n, uint8_t* out) {
    const uint8_t* text = recur_formula_ptr(n);
    uint32_t at = 0;
    for (const uint8_t* p = text; p != nullptr && *p != 0;) {
        const bool wide = str_is_lead_byte(p[0]) != 0 && p[1] != 0;
        const uint16_t token = wide ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
        const int kind = classify(token, n);
        if (kind < 0) return kind;
        if (at + 2 >= GRAPH_TEXT_SLOT - 2) return WEB_BAD_TERM;
        if (kind == 1) {
            out[at++] = TOKEN_X;
        } else {
            out[at++] = p[0];
            if (wide) out[at++] = p[1];
        }
        p += wide ? 2 : 1;
    }
    out[at] = 0;
    out[at + 1] = 0;
    return 0;
}

// The pixel of (x, y) by the wide conversions: its range flags (0 inside).
uint16_t pixel_of(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, int32_t& column,
                  int32_t& row) {
    return graph_x_to_column_wide(x, ctx.view, column, ctx.screen_flags) |
           graph_y_to_row_wide(ctx.view, row, y);
}

}  // namespace

int recur_web_entries_build(GraphFuncTable& table, int required) {
    graph_func_table_clear(table);
    int count = 0;
    uint8_t text[GRAPH_TEXT_SLOT] = {};
    for (int n = 1; n <= FORMULAS; ++n) {
        if (recur_formula_selected(n) == 0) {
            if (n == required) return WEB_NOT_ALLOWED;
            continue;
        }
        const int failure = web_text(n, text);
        if (failure != 0) return failure;
        if (graph_func_table_set_text(table, count, text) != 0) return WEB_BAD_TERM;
        GraphFuncEntry& e = table.entries[count];
        // A function of X whose text is the table's own: no graph function to read it again
        // from.
        e.flags = WEB_ENTRY_FLAGS;
        e.number = n;
        e.form = recur_graph_form();
        e.var_kind = GRAPH_VAR_XY;
        e.style = recur_formula_style_read(n);
        if (e.style == GRAPH_STYLE_END) e.style = GRAPH_STYLE_NORMAL;
        e.colour = graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, "GRECUR");
        ++count;
    }
    if (count == 0) return 0;
    // The line Y=X, thin and without a label of its own (its number 0 ends the formulas for the
    // walk of the web).
    const uint8_t line[] = {TOKEN_X, 0, 0};
    if (graph_func_table_set_text(table, count, line) != 0) return WEB_BAD_TERM;
    GraphFuncEntry& e = table.entries[count];
    e.flags = WEB_ENTRY_FLAGS;
    e.number = 0;
    e.form = 0;
    e.var_kind = GRAPH_VAR_XY;
    e.style = GRAPH_STYLE_THIN;
    e.colour = COLOR_BLACK;
    table.entries[count + 1].style = GRAPH_STYLE_END;
    return count;
}

int recur_web_draw(GraphContext& ctx, int steps, int sequence) {
    int n = 0;
    while (n < GRAPH_TABLE_ENTRIES && ctx.funcs->entries[n].style != GRAPH_STYLE_END &&
           ctx.funcs->entries[n].number != sequence) {
        ++n;
    }
    if (n >= GRAPH_TABLE_ENTRIES || ctx.funcs->entries[n].style == GRAPH_STYLE_END) {
        return CALC_ERR_NO_ITEM_SELECTED;
    }
    BcdNumber x{};
    const int start = recur_term_value_get(START_VALUE_BEFORE + sequence, x);
    if (start != 0) return start;
    BcdNumber y = gnum_int(0);
    int32_t column = 0;
    int32_t row = 0;
    uint16_t range = pixel_of(ctx, x, y, column, row);
    for (int step = 1; step <= steps; ++step) {
        if (step % 2 == 1) {
            // Up or down to the curve.
            const int code = graph_func_eval_at(x, y, ctx, n, 1);
            if (code != 0) return code;
            if (number_is_error(y)) {
                const uint16_t failure = gnum_error_code(y);
                return failure != 0 ? static_cast<int>(failure) : static_cast<int>(CALC_ERR_MATH);
            }
        } else {
            // Across to the line Y=X.
            x = y;
        }
        int32_t to_column = 0;
        int32_t to_row = 0;
        const uint16_t to_range = pixel_of(ctx, x, y, to_column, to_row);
        if (range == 0 && to_range == 0) {
            graph_line_styled(ctx.plane, ctx.screen_flags, column, row, to_column, to_row,
                              GRAPH_STYLE_THIN, COLOR_MAGENTA);
        }
        column = to_column;
        row = to_row;
        range = to_range;
    }
    return 0;
}
