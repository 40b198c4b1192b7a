// The recursion table (see recur_table.h): range check, the matrix, the first terms and rows,
// then one step per n until every row is written.
#include "engines/graph/table/recur_table.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/recur_formula.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/matrix_items.h"
#include "sysui/error_box.h"

namespace {

constexpr int TABLE = ITEM_MATRIX_RECURTBL;
constexpr int SEQUENCES = 3;  // a, b, c

// Running terms of sequence s (0 a, 1 b, 2 c) and the shared ones, by term code.
constexpr int term_now(int s) {
    return RECUR_TERM_FIRST + 3 * s;  // an, bn, cn
}
constexpr int term_next(int s) {
    return term_now(s) + 1;  // an+1, bn+1, cn+1
}
constexpr int TERM_SUM_A = 282;
constexpr int term_sum(int s) {
    return TERM_SUM_A + s;  // Σa, Σb, Σc
}
constexpr int TERM_N = 281;
constexpr int TERM_COUNTER = RECUR_TERM_LAST;

// Start values of sequence s in RECRG: x0, x1, x2.
constexpr int start_value(int s, int index) {
    return 3 + 3 * index + s;
}

// The facts of one computation.
struct RecurTable {
    int type;   // 0..4
    bool sums;  // the Σ display is on: a sum column after each value column
    int mask;   // recur_table_need_mask
    BcdNumber start;
    BcdNumber end;
    int rows;
    int columns;
    int value_column[SEQUENCES];  // 0 for a sequence without columns
};

BcdNumber unop(const BcdNumber& x, NumOp op) {
    BcdNumber out{};
    number_unop(out, op, x);
    return out;
}

BcdNumber clean_sum(const BcdNumber& a, const BcdNumber& b) {
    return gnum_clean(gnum_add(a, b));
}

// The integer part of x (0 <= x < 1E10) as an int.
int int_part(const BcdNumber& x) {
    BcdWorkNumber w{};
    number_to_work_a(x, w);
    int32_t n = 0;
    return number_to_int32(w, n) == 0 ? n : -1;
}

// The offset between the term counter and the n a formula sees.
int counter_offset(int type) {
    return type == 0 ? 0 : type <= 2 ? 1 : 2;
}

int recur_range_check(int type, const BcdNumber& start, const BcdNumber& end) {
    if (gnum_sign(start) == CMP_NOT_COMPARABLE || gnum_sign(end) == CMP_NOT_COMPARABLE) {
        return CALC_ERR_INVALID_SETTING;
    }
    const BcdNumber one = gnum_int(1);
    if ((type == 2 || type == 4) && (gnum_lt(start, one) || gnum_lt(end, one))) {
        return CALC_ERR_INVALID_SETTING;
    }
    // Types 1 and 3 start at a0: a negative n has no term (the rows would run past End).
    if ((type == 1 || type == 3) && (gnum_is_negative(start) || gnum_is_negative(end))) {
        return CALC_ERR_INVALID_SETTING;
    }
    if (gnum_lt(end, start)) return CALC_ERR_INVALID_SETTING;
    if (gnum_is_negative(unop(start, NUMOP_FRAC)) || gnum_is_negative(unop(end, NUMOP_FRAC))) {
        return CALC_ERR_INVALID_SETTING;
    }
    const BcdNumber limit = gnum_text("1E14");
    if (gnum_gt(start, limit) || gnum_gt(end, limit)) return CALC_ERR_INVALID_SETTING;
    return 0;
}

int recur_table_create(RecurTable& t) {
    const BcdNumber d = gnum_sub(t.end, t.start);
    if (gnum_is_negative(d) || gnum_ge(d, gnum_text("1E10")) || gnum_ge(d, gnum_int(1000))) {
        return CALC_ERR_INVALID_SETTING;
    }
    t.rows = int_part(d) + 1;
    if (t.rows < 1 || t.rows > GTABLE_MAX_ROWS) return CALC_ERR_INVALID_SETTING;
    int column = 1;
    for (int s = 0; s < SEQUENCES; ++s) {
        t.value_column[s] = 0;
        if ((t.mask & (RECUR_SELECTED_A << s)) == 0) continue;
        t.value_column[s] = column;
        column += t.sums ? 2 : 1;
    }
    if (column == 1) return CALC_ERR_NO_ITEM_SELECTED;
    t.columns = column;
    if (item_matrix_recreate(TABLE, static_cast<uint16_t>(t.rows), static_cast<uint16_t>(t.columns),
                             ITEM_MATRIX) != ITEM_MATRIX_OK) {
        return CALC_ERR_MEMORY;
    }
    graph_work_reset_by_mode();
    return 0;
}

int recur_work_init(int type) {
    for (int s = 0; s < SEQUENCES; ++s) {
        if (type == 0) {
            if (recur_work_write(gnum_int(0), term_sum(s)) != 0) return CALC_ERR_MEMORY;
            continue;
        }
        // Types 1 and 3 start at x0, types 2 and 4 at x1.
        const int first = type == 1 || type == 3 ? 0 : 1;
        BcdNumber x{};
        if (recur_values_read(start_value(s, first), x) != 0 ||
            recur_work_write(x, term_now(s)) != 0) {
            return CALC_ERR_MEMORY;
        }
        BcdNumber sum = x;
        if (type >= 3) {
            BcdNumber y{};
            if (recur_values_read(start_value(s, first + 1), y) != 0 ||
                recur_work_write(y, term_next(s)) != 0) {
                return CALC_ERR_MEMORY;
            }
            sum = clean_sum(x, y);
        }
        if (recur_work_write(sum, term_sum(s)) != 0) return CALC_ERR_MEMORY;
    }
    return 0;
}

// A row from the first terms: from an (each sum column holds the value itself) or from an+1
// (the sum so far); the counter goes into column 0 and then grows by one.
int recur_table_initial_row(const RecurTable& t, int row, bool from_next) {
    BcdNumber terms[RECUR_TERM_COUNT] = {};
    if (recur_work_read_all(terms) != 0) return CALC_ERR_MEMORY;
    const auto term = [&](int code) -> BcdNumber& { return terms[code - RECUR_TERM_FIRST]; };
    for (int s = 0; s < SEQUENCES; ++s) {
        const int column = t.value_column[s];
        if (column == 0) continue;
        const BcdNumber& value = term(from_next ? term_next(s) : term_now(s));
        if (recur_table_cell_write(row, column, t.columns, value) != 0) return CALC_ERR_MEMORY;
        if (t.sums && recur_table_cell_write(row, column + 1, t.columns,
                                             from_next ? term(term_sum(s)) : value) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    BcdNumber& counter = term(TERM_COUNTER);
    if (recur_table_cell_write(row, 0, t.columns, counter) != 0) return CALC_ERR_MEMORY;
    return recur_work_write(gnum_add(counter, gnum_int(1)), TERM_COUNTER) != 0 ? CALC_ERR_MEMORY
                                                                               : 0;
}

// The rows that come straight from the start values; written: their number (0, 1 or 2).
int recur_table_first_rows(const RecurTable& t, int& written) {
    written = 0;
    if (recur_work_write(t.start, TERM_COUNTER) != 0) return CALC_ERR_MEMORY;
    if (t.type == 0) return 0;
    // S as an integer when it is 0 or lies in [1, 10); -1 otherwise.
    int j = -1;
    if (gnum_is_zero(t.start)) {
        j = 0;
    } else if (gnum_ge(t.start, gnum_int(1)) && gnum_lt(t.start, gnum_int(10))) {
        j = int_part(t.start);
    }
    // first: the n of the first start value (0 for types 1 and 3, 1 for 2 and 4). A later Start
    // leaves every row to the loop, whose counter then starts just behind the start values.
    const int first = t.type == 1 || t.type == 3 ? 0 : 1;
    const bool two_terms = t.type >= 3;
    int code = 0;
    const auto row = [&](bool from_next) {
        if (code == 0) code = recur_table_initial_row(t, written++, from_next);
    };
    if (j == first) {
        row(false);
        // A second row only where the table has one: End at least one above Start.
        if (two_terms && t.rows > 1) row(true);
    } else if (two_terms && j == first + 1) {
        row(true);
    } else {
        const int counter = first + (two_terms ? 2 : 1);
        return recur_work_write(gnum_int(counter), TERM_COUNTER) != 0 ? CALC_ERR_MEMORY : 0;
    }
    return code;
}

// One n: 1 when it gave a row (n reached Start), 0 when not, or the negated code that ends the
// table. Every formula sees the terms of the previous n: RECRW is written back at the end.
int recur_table_step(const RecurTable& t, int row) {
    BcdNumber counter{};
    if (recur_work_read(counter, TERM_COUNTER) != 0) return -CALC_ERR_MEMORY;
    const int w = gnum_le(t.start, counter) ? 1 : 0;
    const BcdNumber n = gnum_sub(counter, gnum_int(counter_offset(t.type)));
    if (recur_work_write(n, TERM_N) != 0) return -CALC_ERR_MEMORY;
    BcdNumber terms[RECUR_TERM_COUNT] = {};
    if (recur_work_read_all(terms) != 0) return -CALC_ERR_MEMORY;
    const auto term = [&](int code) -> BcdNumber& { return terms[code - RECUR_TERM_FIRST]; };

    BcdNumber values[SEQUENCES] = {};
    for (int s = 0; s < SEQUENCES; ++s) {
        if ((t.mask & (RECUR_NEED_A << s)) == 0) continue;
        const int code = recur_formula_eval(s + 1, values[s]);
        if (code != 0) return -code;
        if (t.sums) term(term_sum(s)) = clean_sum(term(term_sum(s)), values[s]);
        const int column = t.value_column[s];
        if (w == 0 || column == 0) continue;
        if (recur_table_cell_write(row, column, t.columns, values[s]) != 0) return -CALC_ERR_MEMORY;
        if (t.sums && recur_table_cell_write(row, column + 1, t.columns, term(term_sum(s))) != 0) {
            return -CALC_ERR_MEMORY;
        }
    }
    if (w != 0 && recur_table_cell_write(row, 0, t.columns, counter) != 0) {
        return -CALC_ERR_MEMORY;
    }
    term(TERM_COUNTER) = gnum_add(counter, gnum_int(1));
    for (int s = 0; s < SEQUENCES; ++s) {
        if ((t.mask & (RECUR_NEED_A << s)) == 0 || t.type == 0) continue;
        if (t.type >= 3) {
            term(term_now(s)) = term(term_next(s));
            term(term_next(s)) = values[s];
        } else {
            term(term_now(s)) = values[s];
        }
    }
    return recur_work_write_all(terms) != 0 ? -CALC_ERR_MEMORY : w;
}

int compute_rows() {
    RecurTable t{};
    t.type = system_state.recursion_type;
    t.sums = system_state.sigma_display == 0;
    recur_table_delete();
    t.mask = recur_table_need_mask();
    if (recur_values_read(RECUR_VALUE_R_START, t.start) != 0 ||
        recur_values_read(RECUR_VALUE_R_END, t.end) != 0) {
        return CALC_ERR_MEMORY;
    }
    int code = recur_range_check(t.type, t.start, t.end);
    if (code == 0) code = recur_table_create(t);
    if (code == 0) code = recur_work_init(t.type);
    int row = 0;
    if (code == 0) code = recur_table_first_rows(t, row);
    while (code == 0 && row < t.rows) {
        const int w = recur_table_step(t, row);
        if (w < 0) return -w;
        row += w;
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    }
    return code;
}

}  // namespace

int recur_table_compute() {
    (void)busy_arm_break();
    const int code = compute_rows();
    recur_work_delete();
    // No partial table survives a failure, whoever called.
    if (code != 0) recur_table_delete();
    return code;
}

int recur_table_prepare() {
    busy_show_first_frame();
    if (recur_table_exists() != 0) return 0;
    const int code = recur_table_compute();
    if (code != 0) {
        recur_table_delete();
        err_raise(code);
    }
    return code;
}

int recur_table_exists() {
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (item_matrix_dims(TABLE, rows, columns, ITEM_MATRIX) != 0) return 0;
    return rows != 0 || columns != 0 ? 1 : 0;
}

int recur_table_cell_write(int row, int column, int columns, const BcdNumber& value) {
    if (row < 0 || column < 0 || column >= columns) return CALC_ERR_MEMORY;
    return graph_matrix_element_write(value, TABLE, row + 1, column + 1);
}
