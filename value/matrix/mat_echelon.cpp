// The elimination worker and its block operations. The real and the complex worker are one
// body: the complex one works on complex-storage pieces, normalizes with the complex form and
// orders rows with the complex zero test; the element arithmetic is the value layer's in both
// (for real values value_mul and value_sub_alt are the number operations 2 and 49).
#include "value/matrix/mat_echelon.h"

#include <cassert>
#include <cstring>

#include "value/matrix/mat_access.h"
#include "value/matrix/mat_echelon_rows.h"
#include "value/matrix/mat_shape.h"
#include "value/value_binary.h"

namespace {

constexpr uint8_t COMPLEX_RESULTS = 1;
constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

// Frees the block of a list or matrix value (temporary blocks only) and leaves the value empty,
// so that no path frees the same handle twice.
void release(CalcValue& v) {
    // Only list and matrix values hold a block, so this may be called on an error value or on one
    // that was released before.
    if (value_is_list_or_matrix(v) != 0) mcs_block_free(value_ref(v).handle);
    v = CalcValue{};
}

CalcValue error_value(uint16_t code) {
    CalcValue e{};
    value_set_error(e, code);
    return e;
}

// The input reference with the error code in its first two bytes, and the flag set.
CalcValue flagged(const CalcValue& input, uint16_t code, bool& error) {
    CalcValue r = input;
    // Only the first two bytes change, so the rest of the reference can still name a block that
    // has just been freed. The code here takes the error code from such a value and goes by its
    // kind, not by its handle.
    value_set_error(r, code);
    error = true;
    return r;
}

// Where an element of a gathered block comes from: an element of one of two sources, or 0.
struct Pick {
    int source;  // 0 the first, 1 the second, -1 zero
    size_t index;
};

// A new rows × columns block whose elements pick() chooses; the sources listed in consumed
// are freed once the block is made (or on failure). With a break before an element the new
// block goes too.
template <class PickFn>
CalcValue gather(const CalcValue& first, const CalcValue& second, size_t rows, size_t columns,
                 bool complex, bool consume_first, bool consume_second, bool& error,
                 PickFn&& pick) {
    error = false;
    MatBlock src[2];
    // With an empty second value src[1] stays unopened, so pick must not answer source 1 in that
    // case.
    const bool opened = mat_open(first, src[0]) &&
                        (value_is_list_or_matrix(second) == 0 || mat_open(second, src[1]));
    auto consume = [&] {
        if (consume_first) mcs_block_free(value_ref(first).handle);
        if (consume_second) mcs_block_free(value_ref(second).handle);
    };
    CalcValue result{};
    MatBlock dst;
    // The new block is taken while the sources are still held, because their elements are copied
    // straight into it. From here on each exit runs consume, so a caller must treat consumed
    // arguments as gone on failure as well as on success.
    if (!opened || !mat_new(static_cast<uint16_t>(rows), static_cast<uint16_t>(columns), complex,
                            result, dst)) {
        consume();
        return flagged(first, CALC_ERR_MEMORY, error);
    }
    for (size_t i = 0; i < dst.count; ++i) {
        if (mat_break_requested()) {
            mcs_block_free(dst.handle);
            consume();
            return flagged(first, CALC_ERR_BREAK, error);
        }
        // The elements run row by row: with 3 columns, i = 4 asks pick for row 1, column 1.
        const Pick p = pick(i / columns, i % columns);
        if (p.source < 0) {
            std::memset(mat_real_slot(dst, i), 0, NUMBER_BYTES);
            if (complex) std::memset(mat_imag_slot(dst, i), 0, NUMBER_BYTES);
            continue;
        }
        const MatBlock& s = src[p.source];
        // The copy is raw, so a complex mark in the real part travels with the number and needs
        // its imaginary slot copied too.
        std::memcpy(mat_real_slot(dst, i), mat_real_slot(s, p.index), NUMBER_BYTES);
        if (!complex) continue;
        if (s.complex) {
            std::memcpy(mat_imag_slot(dst, i), mat_imag_slot(s, p.index), NUMBER_BYTES);
        } else {
            std::memset(mat_imag_slot(dst, i), 0, NUMBER_BYTES);
        }
    }
    consume();
    return result;
}

struct Shape {
    size_t rows;
    size_t columns;
};

Shape shape_of(const CalcValue& m) {
    const ValueRef r = value_ref(m);
    return {r.count, r.columns};
}

bool storage_of(const CalcValue& m, bool complex_form) {
    // Complex storage in the source wins over a real-form call, so no imaginary part is dropped;
    // the complex form asks for complex storage even when the source is real.
    return complex_form || value_is_complex(m) != 0;
}

CalcValue prepend_zero_column(CalcValue m, bool& error, bool complex_form) {
    const Shape s = shape_of(m);
    return gather(m, CalcValue{}, s.rows, s.columns + 1, storage_of(m, complex_form), true, false,
                  error, [&s](size_t r, size_t c) {
                      // Each old column moves one place right. For a 2 × 2 source, row 1, column 2
                      // of the result takes element 1 * 2 + 2 - 1 = 3, the last one.
                      return c == 0 ? Pick{-1, 0} : Pick{0, r * s.columns + c - 1};
                  });
}

CalcValue extract_row(const CalcValue& m, int row, bool& error, bool complex_form) {
    const Shape s = shape_of(m);
    // The row number is not checked against the matrix, so the caller must keep it within 0 to
    // rows - 1.
    const size_t r0 = static_cast<size_t>(row);
    return gather(m, CalcValue{}, 1, s.columns, storage_of(m, complex_form), false, false, error,
                  [&s, r0](size_t, size_t c) {
                      return Pick{0, r0 * s.columns + c};
                  });
}

CalcValue stack_rows(CalcValue top, CalcValue bottom, bool& error, bool complex_form) {
    const Shape t = shape_of(top);
    const Shape b = shape_of(bottom);
    const bool complex =
        complex_form || value_is_complex(top) != 0 || value_is_complex(bottom) != 0;
    return gather(
        top, bottom, t.rows + b.rows, t.columns, complex, true, true, error,
        [&t](size_t r, size_t c) {
            // Both parts are indexed with the column count of top, so bottom must have the same
            // width. With 2 rows of 3 on top, row 2, column 1 of the result is element 1 of
            // bottom.
            return r < t.rows ? Pick{0, r * t.columns + c} : Pick{1, (r - t.rows) * t.columns + c};
        });
}

CalcValue drop_first_row_column(CalcValue m, bool& error, bool complex_form) {
    const Shape s = shape_of(m);
    return gather(m, CalcValue{}, s.rows - 1, s.columns - 1, storage_of(m, complex_form), true,
                  false, error, [&s](size_t r, size_t c) {
                      // In a 3 × 3 source the new corner is element (0 + 1) * 3 + 0 + 1 = 4, the
                      // old centre.
                      return Pick{0, (r + 1) * s.columns + c + 1};
                  });
}

CalcValue echelon(CalcValue m, int rows, int columns, bool complex_form);

// Handles a leading column of zeros: the column is cut off, the rest goes back through echelon,
// and the column is put in front again. Each round has one column less, so the mutual recursion
// ends at the latest in the one-column case of echelon.
CalcValue skip_column(CalcValue m, bool& error, bool complex_form) {
    const Shape s = shape_of(m);
    CalcValue rest = gather(m, CalcValue{}, s.rows, s.columns - 1, storage_of(m, complex_form),
                            true, false, error, [&s](size_t r, size_t c) {
                                return Pick{0, r * s.columns + c + 1};
                            });
    if (error) return rest;
    rest = echelon(rest, static_cast<int>(s.rows), static_cast<int>(s.columns - 1), complex_form);
    if (is_error(rest)) {
        error = true;
        return rest;
    }
    return prepend_zero_column(rest, error, complex_form);
}

// The two tests take their indices in opposite order, the complex one row first and the real one
// column first. Both answer 0, the same as for a nonzero element, when an index lies outside the
// matrix.
bool exactly_zero(const CalcValue& m, size_t r, size_t c, bool complex_form) {
    return complex_form
               ? mat_cplx_element_is_zero_exact(static_cast<int>(r), static_cast<int>(c), m) != 0
               : mat_element_is_zero(static_cast<int>(c), static_cast<int>(r), 0, m) != 0;
}

// A one-element matrix holding v; none on failure (error 4).
CalcValue piece(const CalcValue& v, bool complex, bool& error) {
    error = false;
    CalcValue p{};
    MatBlock b;
    if (!mat_new(1, 1, complex, p, b)) {
        error = true;
        return error_value(CALC_ERR_MEMORY);
    }
    mat_put(b, 0, v);
    return p;
}

// row := row joined with a one-element piece holding v; the pieces are freed. False (row
// released, code set) on failure.
bool append_entry(CalcValue& row, const CalcValue& v, bool complex, uint16_t& code) {
    bool error = false;
    CalcValue p = piece(v, complex, error);
    if (error) {
        release(row);
        code = CALC_ERR_MEMORY;
        return false;
    }
    CalcValue joined{};
    // The joined row is a block of its own, so the old row and the piece are released whether or
    // not the join worked. On failure joined carries the error code.
    const int ok = mat_augment(joined, row, p);
    release(p);
    release(row);
    if (ok == 0) {
        code = value_error_code(joined);
        return false;
    }
    row = joined;
    return true;
}

// The new row that replaces row i + 1 at pivot step k.
CalcValue new_row(const CalcValue& m, size_t k, size_t i, size_t columns, bool complex_form,
                  uint16_t& code) {
    code = CALC_OK;
    const CalcValue zero = mat_number_value(mat_zero_number());
    bool error = false;
    // This piece is the zero of column 0; the loop below adds k more, so k + 1 zeros stand before
    // the first computed entry.
    CalcValue row = piece(zero, complex_form, error);
    if (error) {
        code = CALC_ERR_MEMORY;
        return row;
    }
    for (size_t z = 0; z < k; ++z) {
        if (!append_entry(row, zero, complex_form, code)) return error_value(code);
    }
    MatBlock b;
    // The caller opened the work matrix already.
    [[maybe_unused]] const bool opened = mat_open(m, b);
    assert(opened);
    for (size_t c = k + 1; c < columns; ++c) {
        if (mat_break_requested()) {
            release(row);
            code = CALC_ERR_BREAK;
            return error_value(code);
        }
        CalcValue left{};
        CalcValue right{};
        value_mul(mat_get_at(b, k, k), mat_get_at(b, i + 1, c), left, COMPLEX_RESULTS);
        value_mul(mat_get_at(b, k, c), mat_get_at(b, i + 1, k), right, COMPLEX_RESULTS);
        CalcValue x{};
        value_sub_alt(left, right, x, COMPLEX_RESULTS);
        if (is_error(x)) {
            release(row);
            code = value_error_code(x);
            return x;
        }
        if (!append_entry(row, x, complex_form, code)) return error_value(code);
    }
    // The threshold is on here: entries below 1E-10 ahead of the leading one become exact zeros.
    // Otherwise a round-off remainder would be taken for a leading entry and scaled up to 1. The
    // complex form may hand back real storage, which stack_rows widens again.
    row = complex_form ? mat_normalize_rows_cplx(1, static_cast<int>(columns), 1, row)
                       : mat_normalize_rows(1, static_cast<int>(columns), 1, row);
    if (is_error(row)) code = value_error_code(row);
    return row;
}

// Fails the worker: frees what is still held and answers the error value.
CalcValue fail_worker(CalcValue& a, CalcValue& b, uint16_t code) {
    release(a);
    release(b);
    return error_value(code);
}

// The zero-pivot case at step k: the block from row k and column k reduced on its own.
CalcValue reduce_lower_block(CalcValue& m, CalcValue& p, size_t k, size_t rows, size_t columns,
                             bool complex_form) {
    bool error = false;
    CalcValue s = m;
    m = CalcValue{};  // consumed by the first drop
    for (size_t d = 0; d < k; ++d) {
        s = drop_first_row_column(s, error, complex_form);
        if (error) return fail_worker(p, s, value_error_code(s));
    }
    s = echelon(s, static_cast<int>(rows - k), static_cast<int>(columns - k), complex_form);
    if (is_error(s)) return fail_worker(p, s, value_error_code(s));
    for (size_t d = 0; d < k; ++d) {
        s = prepend_zero_column(s, error, complex_form);
        if (error) return fail_worker(p, s, value_error_code(s));
    }
    // Row 0 of the reduced block is left out because p already ends with row k.
    for (size_t j = 1; j + k < rows; ++j) {
        CalcValue r = extract_row(s, static_cast<int>(j), error, complex_form);
        if (error) return fail_worker(p, s, value_error_code(r));
        p = stack_rows(p, r, error, complex_form);
        if (error) {
            // stack_rows has consumed the old p and the row, so the code is read first and p is
            // then emptied to keep fail_worker from touching a freed block.
            const uint16_t code = value_error_code(p);
            p = CalcValue{};
            return fail_worker(p, s, code);
        }
    }
    release(s);
    return p;
}

// Each step k builds a whole new matrix: rows 0 to k are copied, the rows below are replaced by
// new_row, and the result takes the place of m. The rows must arrive ordered by leading column and
// scaled to a leading 1, since the shortcuts for zero columns rely on it. A single row of several
// columns with a nonzero first entry comes back as it is. Takes over m on success and on failure.
CalcValue echelon(CalcValue m, int rows_in, int columns_in, bool complex_form) {
    if (is_error(m)) return m;
    if (!complex_form && value_is_complex(m) != 0) complex_form = true;
    MatBlock b;
    if (!mat_open(m, b) || rows_in <= 0 || columns_in <= 0) {
        release(m);
        return error_value(CALC_ERR_MEMORY);
    }
    const size_t rows = static_cast<size_t>(rows_in);
    const size_t columns = static_cast<size_t>(columns_in);
    // One column has at most one pivot. The rows are ordered, so a nonzero entry would be in row
    // 0: it becomes 1 and the others 0, written into the input block itself.
    if (columns == 1) {
        if (!exactly_zero(m, 0, 0, complex_form)) mat_put(b, 0, mat_number_value(mat_one_number()));
        for (size_t r = 1; r < rows; ++r) mat_put(b, r, mat_number_value(mat_zero_number()));
        return m;
    }
    // With the rows ordered, a zero in the corner means that the whole first column is zero, so
    // there is no pivot in it.
    if (exactly_zero(m, 0, 0, complex_form)) {
        bool error = false;
        return skip_column(m, error, complex_form);
    }
    for (size_t k = 0; k + 1 < rows && k < columns; ++k) {
        bool error = false;
        // The finished rows are copied and m stays unchanged until the step is over, because each
        // new row is computed from the old pivot row and the old lower row.
        CalcValue p = extract_row(m, 0, error, complex_form);
        if (error) return fail_worker(m, p, value_error_code(p));
        for (size_t i = 1; i <= k; ++i) {
            if (mat_break_requested()) return fail_worker(m, p, CALC_ERR_BREAK);
            CalcValue r = extract_row(m, static_cast<int>(i), error, complex_form);
            if (error) return fail_worker(m, p, value_error_code(r));
            p = stack_rows(p, r, error, complex_form);
            if (error) {
                const uint16_t code = value_error_code(p);
                p = CalcValue{};
                return fail_worker(m, p, code);
            }
        }
        // Step 0 needs no test, as a zero corner was dealt with before the loop. In a later step
        // the ordering has put a nonzero entry of column k into row k if one was left, so a zero
        // here means that the column has no pivot.
        if (k > 0 && exactly_zero(m, k, k, complex_form)) {
            return reduce_lower_block(m, p, k, rows, columns, complex_form);
        }
        for (size_t i = k; i + 1 < rows; ++i) {
            uint16_t code = CALC_OK;
            CalcValue row = new_row(m, k, i, columns, complex_form, code);
            if (code != CALC_OK) return fail_worker(m, p, code);
            p = stack_rows(p, row, error, complex_form);
            if (error) {
                const uint16_t stack_code = value_error_code(p);
                p = CalcValue{};
                return fail_worker(m, p, stack_code);
            }
        }
        // New rows can start at different columns, so they are ordered again before the next pivot
        // is read. When k + 2 equals rows there is just one new row and nothing to order.
        if (k + 2 < rows) {
            p = complex_form ? mat_sort_rows_by_leading_cplx(p) : mat_sort_rows_by_leading(p);
            if (is_error(p)) return fail_worker(m, p, value_error_code(p));
        }
        // p becomes the work matrix of the next step; the old one is freed only now, after its
        // last row was read.
        release(m);
        m = p;
    }
    return m;
}

}  // namespace

CalcValue mat_echelon(CalcValue matrix, int rows, int columns) {
    // An error value skips the storage test and is handed back unchanged by echelon.
    if (!is_error(matrix) && value_is_complex(matrix) != 0) {
        return mat_echelon_cplx(matrix, rows, columns);
    }
    return echelon(matrix, rows, columns, false);
}

CalcValue mat_echelon_cplx(CalcValue matrix, int rows, int columns) {
    return echelon(matrix, rows, columns, true);
}

CalcValue mat_prepend_zero_column(CalcValue matrix, bool& error) {
    return prepend_zero_column(matrix, error, false);
}

CalcValue mat_prepend_zero_column_cplx(CalcValue matrix, bool& error) {
    return prepend_zero_column(matrix, error, true);
}

CalcValue mat_echelon_skip_column(CalcValue matrix, bool& error) {
    return skip_column(matrix, error, false);
}

CalcValue mat_echelon_skip_column_cplx(CalcValue matrix, bool& error) {
    return skip_column(matrix, error, true);
}

CalcValue mat_extract_row(const CalcValue& matrix, int row, bool& error) {
    return extract_row(matrix, row, error, false);
}

CalcValue mat_extract_row_cplx(const CalcValue& matrix, int row, bool& error) {
    return extract_row(matrix, row, error, true);
}

CalcValue mat_stack_rows(CalcValue top, CalcValue bottom, bool& error) {
    // The real form still answers complex storage when either part has it; the rows from the real
    // part then get zero imaginary parts.
    return stack_rows(top, bottom, error, false);
}

CalcValue mat_stack_rows_cplx(CalcValue top, CalcValue bottom, bool& error) {
    return stack_rows(top, bottom, error, true);
}

CalcValue mat_drop_first_row_column(CalcValue matrix, bool& error) {
    return drop_first_row_column(matrix, error, false);
}

CalcValue mat_drop_first_row_column_cplx(CalcValue matrix, bool& error) {
    return drop_first_row_column(matrix, error, true);
}
