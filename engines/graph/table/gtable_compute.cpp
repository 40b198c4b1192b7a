// Building and editing the table matrix.
#include "engines/graph/table/gtable_compute.h"

#include <cstring>

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/screen/graph_coordval.h"
#include "number/number_utils.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/item_elements.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/table_range.h"

// Fills a matrix with one row per value of the variable, and then edits its rows, copies a column
// into a list or reads a point back. A full build checks the functions and the source of the
// values, recreates the matrix at its final size and passes the values one by one to
// gtable_column_compute, which fills a matrix row in spite of its name. Column positions follow
// from the entries' flags and the derivative switch, so both must be the same at reading as at
// building. gtable_cursor is shared state: a successful build resets it and the row commands move
// it.
GtableCursor gtable_cursor{1, 1, 1, 1};

namespace {

// Bounds the quotient before it is converted to an integer; the row limit is a separate, tighter
// check after the conversion. A quotient of 1000 passes here and is refused there.
constexpr int kMaxQuotient = 32767;

// Bit 0x400 marks the two kinds that are not Y=, and bit 0 tells them apart: 0x401 is parametric,
// 0x400 polar. Without 0x400 both tests fail and callers fall through to their Y= branch.
bool is_parametric(uint32_t flags) {
    return (flags & 0x400) != 0 && (flags & 1) != 0;
}
bool is_polar(uint32_t flags) {
    return (flags & 0x400) != 0 && (flags & 1) == 0;
}

int derivatives_on(const GraphContext& ctx) {
    return (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0 ? 1 : 0;
}

// A full table needs no end mark, because the bound is tested before the entry is looked at.
int entry_count(const GraphContext& ctx) {
    int n = 0;
    while (n < GRAPH_TABLE_ENTRIES && ctx.funcs->entries[n].style != GRAPH_STYLE_END) ++n;
    return n;
}

// Keeps only the leading bytes that make up one number, so a value that may be complex has to be
// tested before it comes here.
BcdNumber real_of(const CalcValue& value) {
    BcdNumber out{};
    std::memcpy(out.bytes, value.bytes, sizeof out.bytes);
    return out;
}

// Fails the table: the matrix and the stored points go.
int discard(const GraphContext& ctx, int code) {
    // An absent matrix is already what is wanted.
    (void)item_matrix_delete(ctx.table_matrix);
    graph_coordval_clear();
    return code;
}

}  // namespace

int gtable_columns_per_func(uint32_t flags, int derivatives) {
    if (is_parametric(flags)) return derivatives != 0 ? 5 : 2;
    if (is_polar(flags)) return derivatives != 0 ? 3 : 1;
    return derivatives != 0 ? 2 : 1;
}

// The inverse of the column layout, by integer division; the result counts from 0. With parametric
// derivatives k = 7 gives (7 - 1) / 5 = 1, the second entry. Only entry 0 is asked for its kind,
// so the entries must not be mixed.
int gtable_column_of_func(int k, const GraphContext& ctx) {
    const uint32_t flags = ctx.funcs->entries[0].flags;
    const int d = derivatives_on(ctx);
    if (is_parametric(flags)) return d != 0 ? (k - 1) / 5 : (k - 1) / 2;
    if (is_polar(flags)) return d != 0 ? (k - 1) / 3 : k - 1;
    return d != 0 ? (k - 1) / 2 : k - 1;
}

void gtable_size(const GraphContext& ctx, int& rows, int& columns) {
    uint16_t r = 0, c = 0;
    if (item_matrix_dims(ctx.table_matrix, r, c, ITEM_MATRIX) != MCS_OK) r = c = 0;
    rows = r;
    columns = c;
}

BcdNumber gtable_cell(const GraphContext& ctx, int row, int column) {
    CalcValue value{};
    if (item_matrix_read_element(ctx.table_matrix, value, row, column, ITEM_MATRIX) != 0)
        return gnum_error(CALC_ERR_MATH);
    return real_of(value);
}

int graph_matrix_element_write(const BcdNumber& value, int matrix, int row, int column) {
    CalcValue v{};
    std::memcpy(v.bytes, value.bytes, sizeof value.bytes);
    return item_matrix_write_element(matrix, row, column, v, ITEM_MATRIX) == 0 ? 0
                                                                               : CALC_ERR_MEMORY;
}

// Needs the row to exist already. Any failure deletes the whole matrix, not just this row, so a
// caller must neither go on with the table nor discard it again.
int gtable_column_compute(const BcdNumber& x, GraphContext& ctx, int row) {
    // A full build has already shown the busy sign; this serves callers that compute a single row.
    if (busy_state.shown_frame == 0) busy_show_first_frame();
    if (graph_matrix_element_write(x, ctx.table_matrix, row, 1) != 0)
        return discard(ctx, CALC_ERR_MEMORY);
    const int d = derivatives_on(ctx);
    const int entries = entry_count(ctx);
    for (int i = 0; i < entries; ++i) {
        const GraphFuncEntry& e = ctx.funcs->entries[i];
        BcdNumber cells[5] = {};
        int count = 0;
        int code = 0;
        if (is_parametric(e.flags)) {
            BcdNumber xt{}, yt{}, r{};
            code = graph_func_eval_t(x, yt, ctx, xt, r, i, 1);
            cells[0] = xt;
            cells[1] = yt;
            count = 2;
            if (code == 0 && d != 0) {
                // The readout holds pointers, so these copies have to live until both derivative
                // calls are done.
                BcdNumber t = x, px = xt, py = yt;
                GraphReadout rec{};
                rec.pt = &t;
                rec.px = &px;
                rec.py = &py;
                code = graph_deriv_param_xt(ctx, rec, i, 1);
                if (code == 0) code = graph_deriv_param_yt(ctx, rec, i, 1);
                // The readout's fields are not in column order: Xt' comes from d2, Yt' from d3 and
                // dY/dX from d1, which goes last.
                cells[2] = rec.d2;
                cells[3] = rec.d3;
                cells[4] = rec.d1;
                count = 5;
            }
        } else if (is_polar(e.flags)) {
            BcdNumber r{};
            code = graph_func_eval_polar_r(x, i, ctx, r, 1);
            cells[0] = r;
            count = 1;
            if (code == 0 && d != 0) {
                BcdNumber t = x, rr = r, px{}, py{};
                // The derivative calls take the point in rectangular form as well, so it is worked
                // out from r and the angle first.
                graph_polar_to_rect(px, py, r, x, ctx.mode & GRAPH_MODE_ANGLE_MASK);
                GraphReadout rec{};
                rec.pt = &t;
                rec.pr = &rr;
                rec.px = &px;
                rec.py = &py;
                code = graph_deriv_polar(rec, ctx, i, 1);
                // r' is taken out before the same readout goes into the second call, which
                // supplies dY/dX in d1.
                cells[1] = rec.d2;
                if (code == 0) {
                    code = graph_deriv_param_xt(ctx, rec, i, 1);
                    cells[2] = rec.d1;
                }
                count = 3;
            }
        } else {
            BcdNumber y{};
            code = graph_func_eval_at(x, y, ctx, i, 1);
            cells[0] = y;
            count = 1;
            if (code == 0 && d != 0) {
                BcdNumber px = x, py = y;
                GraphReadout rec{};
                rec.px = &px;
                rec.py = &py;
                code = graph_deriv_y(rec, ctx, i, 1);
                cells[1] = rec.d1;
                count = 2;
            }
        }
        if (code != 0) return discard(ctx, code);
        // Column 1 holds the variable, so functions start at column 2. The second parametric
        // function with derivatives (i = 1) starts at 2 + 1 * 5 = 7 and fills columns 7 to 11.
        const int first = 2 + i * gtable_columns_per_func(e.flags, d);
        for (int k = 0; k < count; ++k) {
            if (graph_matrix_element_write(cells[k], ctx.table_matrix, row, first + k) != 0)
                return discard(ctx, CALC_ERR_MEMORY);
        }
    }
    return 0;
}

int gtable_compute(GraphContext& ctx) {
    int graphs = 0;
    int code = graph_func_table_prepare(ctx, graphs);
    if (code != 0) return code;
    const int entries = entry_count(ctx);
    if (entries == 0) return CALC_ERR_NO_ITEM_SELECTED;
    for (int i = 0; i < entries; ++i) {
        if ((ctx.funcs->entries[i].flags & GRAPH_F_EXPANDED) != 0)
            return CALC_ERR_INVALID_GRAPH_TYPE;
    }
    // One width serves all entries, as they are of one kind. Three Y= functions with derivatives
    // take 3 * 2 + 1 = 7 columns.
    const int width = gtable_columns_per_func(ctx.funcs->entries[0].flags, derivatives_on(ctx));
    const uint16_t columns = static_cast<uint16_t>(entries * width + 1);
    const int list = system_state.variable_list;
    if (list != 0) {
        const uint16_t length = item_list_length(0, list);
        if (length == 0) return CALC_ERR_NO_DATA;
        if (length >= 1000) return CALC_ERR_DIMENSION;
        busy_show_first_frame();
        if (item_matrix_recreate(ctx.table_matrix, length, columns, ITEM_MATRIX) != 0)
            return CALC_ERR_MEMORY;
        code = graph_func_table_refresh(*ctx.funcs);
        if (code != 0) return discard(ctx, code);
        for (uint16_t j = 1; j <= length; ++j) {
            CalcValue value{};
            if (item_list_read_pair(value, 0, list, j) != 0) return discard(ctx, CALC_ERR_MEMORY);
            // Has to come before real_of, which would silently cut the value down to one number.
            if (item_value_is_complex(value) != 0) return discard(ctx, CALC_ERR_COMPLEX_IN_LIST);
            code = gtable_column_compute(real_of(value), ctx, j);
            // The row computation has already discarded the table, so the code is only passed on.
            if (code != 0) return code;
        }
    } else {
        GtableRange range{};
        // When no range can be read, the default one is stored and read back; only a second
        // failure ends the build.
        if (gtable_range_read(range) != 0) {
            if (item_table_range_default() != 0 || gtable_range_read(range) != 0)
                return CALC_ERR_MEMORY;
        }
        if (!gnum_in_range(range.start) || !gnum_in_range(range.end) || !gnum_in_range(range.step))
            return CALC_ERR_INVALID_SETTING;
        const bool positive = gnum_sign(range.step) == CMP_GREATER;
        const bool negative = gnum_is_negative(range.step);
        // Turns a step that points away from the end value and stores the change, so the saved
        // range is altered too: start 5, end 1, step 1 becomes step -1. A step of 0 is neither
        // positive nor negative and goes on to the division unchanged.
        if ((gnum_lt(range.end, range.start) && positive) ||
            (gnum_gt(range.end, range.start) && negative)) {
            range.step = gnum_negate(range.step);
            if (gtable_range_write(range) != 0) return CALC_ERR_MEMORY;
        }
        const BcdNumber q = gnum_div(gnum_sub(range.end, range.start), range.step);
        // The quotient is the number of steps, and the rows are one more because the start value
        // has its own: 1 to 5 by 1 gives 4 steps and 5 rows. The upper bound keeps the integer
        // conversion within a small range.
        if (number_is_error(q) || gnum_is_negative(q) || gnum_ge(q, gnum_int(kMaxQuotient)))
            return CALC_ERR_INVALID_SETTING;
        BcdWorkNumber work{};
        number_to_work_a(q, work);
        int32_t whole = 0;
        if (number_to_int32(work, whole) != 0) return CALC_ERR_INVALID_SETTING;
        const int32_t count = whole + 1;
        if (count > GTABLE_MAX_ROWS) return CALC_ERR_INVALID_SETTING;
        busy_show_first_frame();
        if (item_matrix_recreate(ctx.table_matrix, static_cast<uint16_t>(count), columns,
                                 ITEM_MATRIX) != 0)
            return CALC_ERR_MEMORY;
        code = graph_func_table_refresh(*ctx.funcs);
        if (code != 0) return discard(ctx, code);
        for (int32_t j = 0; j < count; ++j) {
            // Each x is worked out from the start rather than from the row before, so rounding
            // errors don't add up down the table. With start 1 and step 0.5, j = 2 gives x = 2 in
            // row 3.
            const BcdNumber offset = gnum_clean(gnum_mul(gnum_int(j), range.step));
            const BcdNumber x = gnum_clean(gnum_add(range.start, offset));
            code = gtable_column_compute(x, ctx, j + 1);
            if (code != 0) return code;
        }
    }
    // The old position may lie outside the new matrix, so the cursor goes back to the first cell.
    gtable_cursor = GtableCursor{1, 1, 1, 1};
    return 0;
}

int gtable_row_insert(int matrix, int row) {
    uint16_t rows = 0, columns = 0;
    if (item_matrix_dims(matrix, rows, columns, ITEM_MATRIX) != 0) return CALC_ERR_MEMORY;
    if (item_matrix_insert_row(matrix, row, ITEM_MATRIX) != 0) return CALC_ERR_MEMORY;
    // After the insertion the original row stands at row + 1, and its cells are copied back up
    // into the new row. A cell that can't be read is skipped and doesn't fail the insertion.
    for (int c = 1; c <= columns; ++c) {
        CalcValue value{};
        if (item_matrix_read_element(matrix, value, row + 1, c, ITEM_MATRIX) != 0) continue;
        (void)item_matrix_write_element(matrix, row, c, value, ITEM_MATRIX);
    }
    return 0;
}

int gtable_row_edit(GraphContext& ctx, int command) {
    int rows = 0, columns = 0;
    gtable_size(ctx, rows, columns);
    GtableCursor& c = gtable_cursor;
    const int r = c.first_row + c.cursor_row - 1;
    if (command == 352) {
        // The last remaining row is kept; the command then does nothing and still answers 0.
        if (rows <= 1) return 0;
        // The point stored with the row goes with it; the others stay.
        graph_coordval_remove(r);
        if (item_matrix_delete_row(ctx.table_matrix, r, ITEM_MATRIX) != 0) return 0;
        // rows is the count from before the deletion, so this is the case where the bottom row
        // went and the cursor would stand below the table. Otherwise the next row moves up under
        // the cursor, which can stay.
        if (r == rows) {
            if (c.cursor_row > 1) {
                --c.cursor_row;
            } else if (c.first_row > 1) {
                --c.first_row;
            }
        }
        return 0;
    }
    if (rows >= GTABLE_MAX_ROWS) return 0;
    // Commands 353 and 354 insert at the same place. As the new row is a copy of the old one, they
    // differ only in where the cursor ends: on the upper copy for 353, on the lower one for 354.
    if (gtable_row_insert(ctx.table_matrix, r) != 0) return 1;
    if (command == 354) {
        // While the cursor is above the fourth visible line it moves down itself; on that line the
        // table scrolls instead. rows + 1 is the row count after the insertion.
        if (c.cursor_row < 4 && c.cursor_row < rows + 1) {
            ++c.cursor_row;
        } else {
            ++c.first_row;
        }
    }
    return 0;
}

// Works in two passes, since the list is made at its final length before it is filled. A missing
// matrix or a column without usable values answers 0 and leaves the old list alone.
int gtable_column_to_list(int n, int column, int matrix) {
    uint16_t rows = 0, columns = 0;
    if (item_matrix_dims(matrix, rows, columns, ITEM_MATRIX) != 0) return 0;
    busy_show_first_frame();
    int count = 0;
    for (int r = 1; r <= rows; ++r) {
        CalcValue value{};
        if (item_matrix_read_element(matrix, value, r, column, ITEM_MATRIX) == 0 &&
            !number_is_error(real_of(value)))
            ++count;
    }
    if (count == 0) return 0;
    // The old list and its companion go only when the new list fits in their place.
    if (item_list_ensure(static_cast<uint16_t>(count), 0, n) != 0) return CALC_ERR_MEMORY;
    // Filled from the bottom up, with k falling only for values that are kept. With an error value
    // in row 2 of 4, count is 3 and rows 4, 3 and 1 go to elements 3, 2 and 1. The test must match
    // the counting pass, or k would not end at 0.
    int k = count;
    for (int r = rows; r >= 1; --r) {
        CalcValue value{};
        if (item_matrix_read_element(matrix, value, r, column, ITEM_MATRIX) != 0 ||
            number_is_error(real_of(value)))
            continue;
        if (item_list_write_element(0, n, k--, value) != 0) return CALC_ERR_MEMORY;
    }
    return 0;
}

// Reads the stored cells instead of evaluating the function again. index counts entries from 0 and
// is not a column number; gtable_column_of_func turns a function column into it.
void gtable_values_read(BcdNumber& x, BcdNumber& y, int row, GraphContext& ctx, int index) {
    const uint32_t flags = ctx.funcs->entries[0].flags;
    const int first = 2 + index * gtable_columns_per_func(flags, derivatives_on(ctx));
    if (is_parametric(flags)) {
        x = gtable_cell(ctx, row, first);
        y = gtable_cell(ctx, row, first + 1);
    } else if (is_polar(flags)) {
        const BcdNumber theta = gtable_cell(ctx, row, 1);
        const BcdNumber r = gtable_cell(ctx, row, first);
        // Only r and the angle are in the matrix, so the point is converted at each reading, in
        // the angle unit the context has now.
        graph_polar_to_rect(x, y, r, theta, ctx.mode & GRAPH_MODE_ANGLE_MASK);
        x = gnum_clean(x);
        y = gnum_clean(y);
    } else {
        x = gtable_cell(ctx, row, 1);
        y = gtable_cell(ctx, row, first);
    }
}
