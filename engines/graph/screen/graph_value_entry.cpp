// The value-entry popup of the cursor loops.
#include "engines/graph/screen/graph_value_entry.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_table_prep.h"

#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_eval.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/matrix_items.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// The same size goes to the opening call and to each printed line, so the messages are laid out
// for the popup that was actually opened.
constexpr PopupSize ENTRY_POPUP = 3;
constexpr int32_t ENTRY_LINE = 5;

// The popup line of the recursion table's entry: "Enter n-Value".
constexpr int32_t MSG_ENTER_N = 809;

// The characters that start an entry besides the digits, the letters and INPUT_CODE_WIDE.
constexpr uint8_t INPUT_CODES[] = {15,  40,  41,  46,  129, 130, 131, 133, 134, 135,
                                   137, 139, 145, 146, 147, 149, 150, 153, 155, 165,
                                   168, 169, 181, 184, 185, 205, 206, 208};
constexpr int32_t INPUT_CODE_WIDE = 0x7F50;

// Conics curves that take no typed value.
bool conic_without_entry(const GraphContext& ctx, const GraphFuncEntry& e) {
    // The entry numbers are looked at only when the profile has conic forms; with any other
    // profile entries 5, 6, 7 and 23 take a typed value like the rest.
    return graph_profile(ctx).conic_forms &&
           (e.number == 5 || e.number == 6 || e.number == 7 || e.number == 23);
}

// A null prompt means that value_entry refuses before it opens anything; a second of 0 leaves the
// popup with a single message line.
struct EntryTexts {
    const char* prompt;
    int32_t first;  // message of the popup's first line
    int32_t second;
};

// The prompt and popup lines of a purpose and graph; prompt null when there is no entry.
EntryTexts texts_of(int32_t purpose, uint32_t type) {
    // The purpose is tested before the graph type, so a bound of an integral gets its own texts
    // whatever graph it is typed for. 302 and 380 share the lower bound's texts, 346 and 381 the
    // upper one's.
    if (purpose == 302 || purpose == 380) return {"   X:", 452, 453};
    if (purpose == 346 || purpose == 381) return {"   X:", 454, 455};
    // X-CAL asks for the result and not for the variable: Y on a Y= graph, r on the others.
    // value_entry skips its domain test for the same reason.
    if (purpose == KEY_CMD_X_CAL) {
        return (type & GRAPH_F_OF_X) != 0 ? EntryTexts{"   Y:", 450, 451}
                                          : EntryTexts{"   r:", 456, 457};
    }
    // The recursion table's points take the n of a row.
    if (type == GFUNC_TYPE_RECURSION) return {"   n:", MSG_ENTER_N, 0};
    // Table points other than the recursion table's, which returned just above, have no entry.
    if ((type & GRAPH_F_TABLE) != 0) return {nullptr, 0, 0};
    if ((type & GRAPH_F_OF_X) != 0) return {"   X:", 444, 445};
    if ((type & GRAPH_F_OF_Y) != 0) return {"   Y:", 450, 451};
    if ((type & GRAPH_F_OF_T) != 0) {
        return (type & GRAPH_F_PARAM_T) != 0 ? EntryTexts{"   T:", 448, 449}
                                             : EntryTexts{"   \xE6\x47:", 446, 447};
    }
    return {nullptr, 0, 0};
}

// A typed n of the recursion table: the row (from 1) of the table matrix whose first column
// holds it, else 0 with the error code: 16 for a negative n or one the table does not hold, 64
// for one that is not an integer.
int32_t recursion_row_of(const GraphContext& ctx, int index, const BcdNumber& n, uint16_t& error) {
    // Set first, so that each return of 0 below carries the domain error unless the integer test
    // replaces it.
    error = CALC_ERR_DOMAIN;
    if (number_is_error(n) || gnum_is_negative(n)) return 0;
    int32_t whole = 0;
    // A value such as 2.5 converts to an integer that no longer equals it and gets the
    // not-an-integer error. When the conversion itself fails, the search below still runs and
    // decides.
    if (graph_number_to_int_wide(n, whole) == 0 && !gnum_eq(gnum_int(whole), n)) {
        error = CALC_ERR_NOT_INTEGER;
        return 0;
    }
    // For a recursion entry aux holds the number of rows of its table. With first-column values 0,
    // 1, 2 a typed 2 is found in row 3, so the row and n are not interchangeable.
    const auto rows = static_cast<int32_t>(ctx.funcs->entries[index].aux);
    for (int32_t row = 1; row <= rows; ++row) {
        CalcValue cell{};
        if (item_matrix_read_element(ctx.table_matrix, cell, static_cast<uint32_t>(row), 1, 1) !=
            ITEM_MATRIX_OK) {
            // An unreadable cell ends the search, and the typed n is then reported as not in the
            // table.
            break;
        }
        if (gnum_eq(value_real_part(cell), n)) return row;
    }
    return 0;
}

// lo <= v <= hi with the two bounds in either order.
bool between(const BcdNumber& v, const BcdNumber& a, const BcdNumber& b) {
    // A window may run backwards: with bounds 5 and -5 ordered is false, lo becomes -5 and hi 5,
    // and a value of 0 still counts as inside. Both ends are included.
    const bool ordered = gnum_le(a, b);
    const BcdNumber& lo = ordered ? a : b;
    const BcdNumber& hi = ordered ? b : a;
    return gnum_ge(v, lo) && gnum_le(v, hi);
}

}  // namespace

// value_entry uses this on the key that opens the entry. Lowercase letters are refused, since
// neither the ranges nor the list holds them.
bool sgraph_is_input_char(int32_t character) {
    if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z')) {
        return true;
    }
    if (character == INPUT_CODE_WIDE) return true;
    for (const uint8_t c : INPUT_CODES) {
        if (character == c) return true;
    }
    return false;
}

// Answers 0 for a usable value. A Y= or X= graph has to pass twice, first its own domain and then
// the window: with domain 0 to 10 and a window of -3 to 3, the value 5 passes the first test and
// fails the second. If a bound cannot be fetched, only the window decides. Graphs of T are left to
// graph_t_in_range.
uint16_t graph_func_domain_test(const BcdNumber& value, GraphContext& ctx, int index) {
    if (number_is_error(value)) return GRAPH_T_OUTSIDE;
    const uint32_t type = ctx.funcs->entries[index].flags;
    // The domain part of a Y= or X= graph.
    BcdNumber lo{};
    BcdNumber hi{};
    if ((type & (GRAPH_F_OF_X | GRAPH_F_OF_Y)) != 0 &&
        graph_func_domain_bound(index, *ctx.funcs, lo, 0) == 0 &&
        graph_func_domain_bound(index, *ctx.funcs, hi, 1) == 0 && !between(value, lo, hi)) {
        return GRAPH_T_OUTSIDE;
    }
    if ((type & GRAPH_F_OF_X) != 0) {
        return between(value, ctx.view.xmin, ctx.view.xmax) ? 0 : GRAPH_T_OUTSIDE;
    }
    if ((type & GRAPH_F_OF_Y) != 0) {
        return between(value, ctx.view.ymin, ctx.view.ymax) ? 0 : GRAPH_T_OUTSIDE;
    }
    return graph_t_in_range(ctx, value, index);
}

// Gives the T range of an entry and optionally pulls a value into it. The answer is 1 when the
// entry's own domain was used and 0 when the range is Tmin to Tmax, which also happens if either
// stored bound is an error.
int graph_func_domain_range(const GraphContext& ctx, BcdNumber* value, BcdNumber& start,
                            BcdNumber& end, int index) {
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    start = ctx.view.tmin;
    end = ctx.view.tmax;
    int domain = 0;
    // The upper bound sits right after the lower one in numbers, so the index test covers both
    // reads.
    if ((e.flags & GRAPH_F_DOMAIN) != 0 && e.bounds + 1 < GRAPH_TABLE_NUMBERS) {
        const BcdNumber& a = ctx.funcs->numbers[e.bounds];
        const BcdNumber& b = ctx.funcs->numbers[e.bounds + 1];
        if (!number_is_error(a) && !number_is_error(b)) {
            start = a;
            end = b;
            domain = 1;
        }
    }
    // start and end go back in their stored order, even when start is the larger; only the
    // clamping sorts them. With a range of 0 to 6 a value of 8 becomes 6.
    if (value != nullptr) {
        const bool up = gnum_le(start, end);
        const BcdNumber& lo = up ? start : end;
        const BcdNumber& hi = up ? end : start;
        if (gnum_lt(*value, lo)) *value = lo;
        if (gnum_gt(*value, hi)) *value = hi;
    }
    return domain;
}

// Moves x into the graph's domain and then makes column agree with it, keeping both inside the
// window. On -1 neither has been changed, so the caller can go on with its own position.
int graph_func_clamp_to_domain(BcdNumber& x, int32_t& column, GraphContext& ctx, int index) {
    BcdNumber lo{};
    BcdNumber hi{};
    if ((ctx.funcs->entries[index].flags & GRAPH_F_OF_X) == 0 ||
        graph_func_domain_hidden(ctx, index) ||
        graph_func_domain_bound(index, *ctx.funcs, lo, 0) != 0 ||
        graph_func_domain_bound(index, *ctx.funcs, hi, 1) != 0) {
        return -1;
    }
    if (gnum_lt(x, lo)) x = lo;
    if (gnum_gt(x, hi)) x = hi;
    // The column has to be derived after the clamp, or the cursor would stay where the old x was.
    const uint16_t flags = graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
    const int32_t right =
        (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    if (flags == GRAPH_RANGE_LEFT) column = GRAPH_FIRST_COLUMN;
    if (flags == GRAPH_RANGE_RIGHT) column = right;
    // Only at an edge column can x still lie beyond the window. With a domain of 1 to 4 and a
    // window of -2 to 3, an x of 6 becomes 4, the column becomes the last one, and x is then
    // recomputed from that column.
    if (column == GRAPH_FIRST_COLUMN || column == right) {
        const BcdNumber& left_end =
            gnum_lt(ctx.view.xmin, ctx.view.xmax) ? ctx.view.xmin : ctx.view.xmax;
        const BcdNumber& right_end =
            gnum_lt(ctx.view.xmin, ctx.view.xmax) ? ctx.view.xmax : ctx.view.xmin;
        if (gnum_lt(x, left_end)) x = left_end;
        if (gnum_gt(x, right_end)) graph_column_to_x(x, column, ctx.view, ctx.screen_flags);
    }
    return 0;
}

// The counterpart for X= graphs, with y and row in place of x and column; the split screen plays
// no part here.
int graph_func_clamp_to_domain_x(BcdNumber& y, int32_t& row, GraphContext& ctx, int index) {
    BcdNumber lo{};
    BcdNumber hi{};
    if ((ctx.funcs->entries[index].flags & GRAPH_F_OF_Y) == 0 ||
        graph_func_domain_hidden(ctx, index) ||
        graph_func_domain_bound(index, *ctx.funcs, lo, 0) != 0 ||
        graph_func_domain_bound(index, *ctx.funcs, hi, 1) != 0) {
        return -1;
    }
    if (gnum_lt(y, lo)) y = lo;
    if (gnum_gt(y, hi)) y = hi;
    const uint16_t flags = graph_y_to_row(ctx.view, row, y);
    if (flags == GRAPH_RANGE_ABOVE) row = GRAPH_FIRST_ROW;
    if (flags == GRAPH_RANGE_BELOW) row = GRAPH_LAST_ROW;
    if (row == GRAPH_FIRST_ROW || row == GRAPH_LAST_ROW) {
        const BcdNumber& low =
            gnum_lt(ctx.view.ymin, ctx.view.ymax) ? ctx.view.ymin : ctx.view.ymax;
        const BcdNumber& high =
            gnum_lt(ctx.view.ymin, ctx.view.ymax) ? ctx.view.ymax : ctx.view.ymin;
        if (gnum_lt(y, low)) y = low;
        if (gnum_gt(y, high)) graph_row_to_y(y, row, ctx.view);
    }
    return 0;
}

namespace {

// The integral bounds: inside the range and the graph defined there with a y that converts to a
// row (wide conversion) without the not-a-number flag.
bool bound_usable(const BcdNumber& x, GraphContext& ctx, int index) {
    // The cheap range test comes first, so the graph is evaluated only for values that lie in its
    // domain and in the window.
    if (graph_func_domain_test(x, ctx, index) != 0) return false;
    BcdNumber y{};
    if (graph_func_eval_at(x, y, ctx, index, 1) != 0 || number_is_error(y)) return false;
    int32_t row = 0;
    return (graph_y_to_row_wide(ctx.view, row, y) & GRAPH_RANGE_Y_NAN) == 0;
}

// The entry for the graphs at indices[0..count-1]; the prompt follows the first.
int value_entry(GraphContext& ctx, const int* indices, int count, KeyCode first_key,
                int first_is_char, int32_t purpose, BcdNumber& out) {
    // These refusals come before the popup is opened, so -6 leaves the screen and out as they
    // were.
    if (purpose == 369 || conic_without_entry(ctx, ctx.funcs->entries[indices[0]])) return -6;
    // A first key must be a character that can begin an expression; a key of 0 skips this test and
    // asks at once.
    if (first_key != 0 &&
        (first_is_char == 0 || !sgraph_is_input_char(static_cast<int32_t>(first_key)))) {
        return -6;
    }
    const EntryTexts texts = texts_of(purpose, ctx.funcs->entries[indices[0]].flags);
    if (texts.prompt == nullptr) return -6;

    TextPrintState print{};
    GraphCursorState cursor{};
    const int opened = popup_open_saving_state(&print, ENTRY_POPUP, &cursor);
    (void)popup_print_msg(texts.first, ENTRY_POPUP, 1, 1);
    if (texts.second != 0) (void)popup_print_msg(texts.second, ENTRY_POPUP, 1, 2);
    const auto* prompt = reinterpret_cast<const uint8_t*>(texts.prompt);
    // The line works on a copy, so out changes only when a value is accepted.
    BcdNumber number = out;
    KeyCode key = first_key;
    int is_char = first_is_char;
    if (key == 0) {
        // No first key (X-CAL and Y-CAL ask at once): an empty line, as after AC.
        key = KEY_CTRL_AC;
        is_char = 0;
    }
    int result = -2;
    const bool bounds = purpose == 380 || purpose == 381;
    for (;;) {
        const int r = input_expr_at_line(prompt, &number, is_char, &key, ENTRY_LINE);
        // All three ways of leaving the line end with the preset -2; the caller cannot tell them
        // apart.
        if (r == INPUT_QUIT || r == INPUT_EXIT || r == INPUT_REFUSED) break;
        if (r != INPUT_ACCEPTED) {
            // The first key is used up, so it must be cleared or the next round would enter it
            // again.
            key = 0;
            is_char = 0;
            continue;
        }
        // A recursion entry answers with the row number instead of the typed n, and skips the
        // domain tests, because being found in the table is the check.
        if (ctx.funcs->entries[indices[0]].flags == GFUNC_TYPE_RECURSION) {
            uint16_t error = 0;
            const int32_t row = recursion_row_of(ctx, indices[0], number, error);
            if (row == 0) {
                err_raise(error);
                // After the error the line is entered again with RIGHT as its first key, so the
                // character that opened the entry is not typed a second time.
                key = KEY_CTRL_RIGHT;
                is_char = 0;
                continue;
            }
            out = gnum_int(row);
            result = 0;
            break;
        }
        bool usable = true;
        // Each graph must accept the value, and the loop stops at the first that does not. For 380
        // and 381 the graph must also be defined there; the other purposes need only the range
        // test.
        for (int i = 0; i < count && usable && purpose != KEY_CMD_X_CAL; ++i) {
            usable = bounds ? bound_usable(number, ctx, indices[i])
                            : graph_func_domain_test(number, ctx, indices[i]) == 0;
        }
        if (!usable) {
            err_raise(CALC_ERR_DOMAIN);
            key = KEY_CTRL_RIGHT;
            is_char = 0;
            continue;
        }
        out = number;
        result = 0;
        break;
    }
    // The popup is closed only if it was really opened, and before the text state and the graph
    // cursor are put back.
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    popup_graph_cursor_put_back(&cursor);
    return result;
}

}  // namespace

int gsolve_value_entry(GraphContext& ctx, int index, KeyCode first_key, int first_is_char,
                       int32_t purpose, BcdNumber& out) {
    return value_entry(ctx, &index, 1, first_key, first_is_char, purpose, out);
}

// The prompt follows index1, but the value has to suit both graphs, as an intersection bound must.
int gsolve_value_entry_pair(GraphContext& ctx, const GraphSelection& sel, KeyCode first_key,
                            int first_is_char, int32_t purpose, BcdNumber& out) {
    const int indices[2] = {sel.index1, sel.index2};
    return value_entry(ctx, indices, 2, first_key, first_is_char, purpose, out);
}
