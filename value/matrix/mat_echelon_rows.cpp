// Ref and Rref, and the row operations on matrix blocks: zero tests, normalization, exchange,
// ordering and back elimination. The real and the complex forms share one body each; they
// differ in the zero test (real part only, or both parts), in the division of a normalized row
// (an exact fraction, or value_div) and in what becomes of the storage afterwards.
#include "value/matrix/mat_echelon_rows.h"

#include <cstring>

#include "number/number_dispatch.h"
#include "value/matrix/mat_access.h"
#include "value/matrix/mat_echelon.h"
#include "value/matrix/mat_shape.h"
#include "value/value_binary.h"
#include "value/value_functions.h"

namespace {

constexpr uint8_t COMPLEX_RESULTS = 1;
constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

// The matrix made the error value of code; its block freed when it is a temporary one.
CalcValue failed(const CalcValue& matrix, uint16_t code) {
    if (value_is_list_or_matrix(matrix) != 0) mcs_block_free(value_ref(matrix).handle);
    CalcValue e{};
    value_set_error(e, code);
    return e;
}

// The zero threshold 1E-10, made afresh on each test.
BcdNumber zero_threshold() {
    return mat_power_of_ten(-10);
}

bool part_is_exactly_zero(const BcdNumber& x) {
    // Compares by value rather than by bytes, and without tolerance: 1E-50 is not zero here.
    return number_compare_op(mat_zero_number(), x, NUMOP_EQ) == RELATION_TRUE;
}

// |x| < 1E-10; a comparison that fails counts as below.
bool part_is_below_threshold(const BcdNumber& x) {
    BcdNumber magnitude;
    number_unop_b(x, magnitude, NUMOP_ABS);
    // The comparison asks whether the second operand is less than the first, so the threshold
    // comes first.
    return number_compare_op(zero_threshold(), magnitude, NUMOP_LT) != RELATION_FALSE;
}

bool part_is_zero(const BcdNumber& x, bool threshold) {
    return threshold ? part_is_below_threshold(x) : part_is_exactly_zero(x);
}

// The real part (without its complex mark) and the imaginary part (0 unless the entry is
// complex) of an entry.
void entry_parts(const MatBlock& m, size_t i, BcdNumber& re, BcdNumber& im) {
    re = *mat_real_slot(m, i);
    // An element can itself hold an error, recognized by its first two bytes. Its first byte is
    // left alone, because clearing the mark bits could turn the error into something that reads as
    // a number.
    const bool error = re.bytes[0] >= 0xF0 && re.bytes[1] != 0;
    // Complex storage may hold unmarked entries. For these the imaginary slot is not read and 0 is
    // used instead.
    const bool complex = m.complex && !error && (re.bytes[0] & VALUE_MARK_COMPLEX) != 0;
    if (!error) re.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    im = complex ? *mat_imag_slot(m, i) : mat_zero_number();
}

// The zero test of an entry: the real form looks at the real part only.
bool entry_is_zero(const MatBlock& m, size_t r, size_t c, bool threshold, bool complex_form) {
    const size_t i = r * m.columns + c;
    if (!complex_form) return part_is_zero(*mat_real_slot(m, i), threshold);
    BcdNumber re;
    BcdNumber im;
    entry_parts(m, i, re, im);
    // Each part is tested by itself, not the modulus. With the threshold, 9E-11 + 9E-11i counts as
    // zero although its modulus is about 1.27E-10.
    return part_is_zero(re, threshold) && part_is_zero(im, threshold);
}

// Stricter than the numeric zero test: it tells whether set_zero would change anything, so
// normalize writes only the entries that need it.
bool entry_is_exactly_zero_bytes(const MatBlock& m, size_t i) {
    static const uint8_t zero[NUMBER_BYTES] = {};
    const bool re_zero = std::memcmp(mat_real_slot(m, i), zero, NUMBER_BYTES) == 0;
    return re_zero && (!m.complex || std::memcmp(mat_imag_slot(m, i), zero, NUMBER_BYTES) == 0);
}

void set_zero(const MatBlock& m, size_t i) {
    // Clearing the real slot also clears a complex mark in it, so the entry reads as a plain real
    // 0.
    std::memset(mat_real_slot(m, i), 0, NUMBER_BYTES);
    if (m.complex) std::memset(mat_imag_slot(m, i), 0, NUMBER_BYTES);
}

// The leading column of row r from column first on; m.columns for a zero row.
size_t leading_column(const MatBlock& m, size_t r, size_t first, bool complex_form) {
    size_t c = first;
    while (c < m.columns && entry_is_zero(m, r, c, false, complex_form)) ++c;
    return c;
}

int zero_test(int row, int column, bool threshold, const CalcValue& matrix, bool complex_form) {
    MatBlock m;
    // An index outside the matrix, or a matrix that cannot be opened, gives 0, which a caller
    // cannot tell from a nonzero element.
    if (!mat_open(matrix, m) || row < 0 || column < 0 || row >= m.rows || column >= m.columns) {
        return 0;
    }
    return entry_is_zero(m, static_cast<size_t>(row), static_cast<size_t>(column), threshold,
                         complex_form)
               ? 1
               : 0;
}

// Real storage: the imaginary area dropped (the marks with it); error 4 when the block cannot
// be shrunk.
CalcValue shrink_to_real(const CalcValue& matrix, const MatBlock& m) {
    for (size_t i = 0; i < m.count; ++i) {
        BcdNumber* re = mat_real_slot(m, i);
        const bool error = re->bytes[0] >= 0xF0 && re->bytes[1] != 0;
        // The marks must go before the block shrinks, or an entry would still claim an imaginary
        // part whose slot no longer exists.
        if (!error) re->bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    }
    // The real parts fill the front of the block, so keeping count numbers keeps them all: six
    // numbers for a 2 × 3 matrix.
    if (mcs_block_resize(m.count * NUMBER_BYTES, m.handle) == MCS_HANDLE_NONE) {
        CalcValue e{};
        value_set_error(e, CALC_ERR_MEMORY);
        return e;
    }
    CalcValue real = matrix;
    // The handle is unchanged but the storage kind is not. Copies of the old reference still say
    // complex and must not be used after this.
    real.bytes[0] = VALUE_MARK_MATRIX;
    return real;
}

// Works in place, row by row: entries that test as zero are cleared up to the first one that does
// not, which becomes 1, and the rest of the row is divided by its old value. With the threshold
// (0, 2E-12, 3, 6) becomes (0, 0, 1, 2); without it, (0, 1, 1.5E12, 3E12). A zero row stays zero.
// On an element error the block is freed and the error value returned.
CalcValue normalize(int rows, int columns, bool threshold, CalcValue matrix, bool complex_form) {
    if (is_error(matrix)) return matrix;
    MatBlock m;
    if (!mat_open(matrix, m)) return failed(matrix, CALC_ERR_MEMORY);
    const size_t row_count = static_cast<size_t>(rows);
    const size_t column_count = static_cast<size_t>(columns);
    bool any_complex = false;
    for (size_t r = 0; r < row_count && r < m.rows; ++r) {
        size_t c = 0;
        for (; c < column_count && entry_is_zero(m, r, c, threshold, complex_form); ++c) {
            if (!entry_is_exactly_zero_bytes(m, r * m.columns + c)) set_zero(m, r * m.columns + c);
        }
        if (c >= column_count) continue;
        // The divisor is kept as a copy because its slot is overwritten with 1 before the
        // divisions.
        const CalcValue v = mat_get_at(m, r, c);
        mat_put_at(m, r, c, mat_number_value(mat_one_number()));
        for (size_t j = c + 1; j < column_count; ++j) {
            CalcValue e = mat_get_at(m, r, j);
            if (complex_form) {
                value_div(e, v, e, COMPLEX_RESULTS);
                // Only the quotients can be complex, since the entries before them are now 0 or 1.
                // The row (2i, 4i), for example, becomes (1, 2) and leaves the flag unset.
                if (!is_error(e) && value_is_complex(e) != 0) any_complex = true;
            } else {
                BcdNumber q;
                number_binop_b(value_real_part(e), value_real_part(v), q, NUMOP_FRACTION);
                e = mat_number_value(q);
            }
            if (is_error(e)) return failed(matrix, value_error_code(e));
            mat_put_at(m, r, j, e);
        }
    }
    // If no quotient in any row was complex, the result moves to real storage, so callers must
    // read the storage kind from the returned value and not from what they passed in.
    if (complex_form && m.complex && !any_complex) return shrink_to_real(matrix, m);
    return matrix;
}

void swap_rows(const CalcValue& matrix, int a, int b) {
    MatBlock m;
    // Equal or invalid row numbers change nothing, and no error is reported.
    if (!mat_open(matrix, m) || a < 0 || b < 0 || a >= m.rows || b >= m.rows || a == b) return;
    for (size_t c = 0; c < m.columns; ++c) {
        const size_t i = static_cast<size_t>(a) * m.columns + c;
        const size_t j = static_cast<size_t>(b) * m.columns + c;
        BcdNumber t = *mat_real_slot(m, i);
        *mat_real_slot(m, i) = *mat_real_slot(m, j);
        *mat_real_slot(m, j) = t;
        if (m.complex) {
            t = *mat_imag_slot(m, i);
            *mat_imag_slot(m, i) = *mat_imag_slot(m, j);
            *mat_imag_slot(m, j) = t;
        }
    }
}

// A selection sort in place: for position t it looks for the leftmost column with a nonzero entry
// in rows t and below, and brings up the first row that has one. Rows (0, 0, 1), (0, 1, 2), (1, 0,
// 0) become (1, 0, 0), (0, 1, 2), (0, 0, 1) after one exchange. Zero rows sink to the bottom. Rows
// with the same leading column may change their relative order.
CalcValue sort_by_leading(CalcValue matrix, bool complex_form) {
    if (is_error(matrix)) return matrix;
    MatBlock m;
    if (!mat_open(matrix, m)) return failed(matrix, CALC_ERR_MEMORY);
    for (size_t t = 0; t + 1 < m.rows; ++t) {
        bool found = false;
        size_t p = t;
        for (size_t c = 0; c < m.columns && !found; ++c) {
            for (p = t; p < m.rows; ++p) {
                if (!entry_is_zero(m, p, c, false, complex_form)) {
                    found = true;
                    break;
                }
            }
        }
        // When the remaining rows are all zero the search ends with p past the last row, so found
        // has to be tested before the exchange.
        if (found && p != t) swap_rows(matrix, static_cast<int>(t), static_cast<int>(p));
    }
    return matrix;
}

// Clears the entries above each leading 1, in place. Row e is multiplied by the entry above its
// leading column and subtracted without a division, so the matrix must be in echelon form with
// leading entries of 1. Rows (1, 2, 3) and (0, 1, 4) give (1, 0, 3 - 2 * 4) = (1, 0, -5).
CalcValue back_eliminate(CalcValue matrix, bool complex_form) {
    if (is_error(matrix)) return matrix;
    MatBlock m;
    if (!mat_open(matrix, m)) return failed(matrix, CALC_ERR_MEMORY);
    if (m.rows == 0 || m.columns == 0) return matrix;
    // Working downwards is enough: subtracting row e may bring in entries above later leading
    // columns, which are cleared in their turn, while a later row is zero in the earlier leading
    // columns and cannot undo them.
    for (size_t e = 1; e < m.rows && e < m.columns; ++e) {
        // In echelon form row e has no nonzero entry before column e, so the search can start
        // there.
        const size_t l = leading_column(m, e, e, complex_form);
        if (l >= m.columns) continue;
        for (size_t i = 0; i < e; ++i) {
            if (entry_is_zero(m, i, l, false, complex_form)) continue;
            const CalcValue a = mat_get_at(m, i, l);
            for (size_t u = l + 1; u < m.columns; ++u) {
                if (mat_break_requested()) return failed(matrix, CALC_ERR_BREAK);
                CalcValue p{};
                value_mul(a, mat_get_at(m, e, u), p, COMPLEX_RESULTS);
                CalcValue x{};
                value_sub_alt(mat_get_at(m, i, u), p, x, COMPLEX_RESULTS);
                if (is_error(x)) return failed(matrix, value_error_code(x));
                mat_put_at(m, i, u, x);
            }
            // The result here is known to be 0 and is written directly, so no round-off remains
            // above the leading 1.
            set_zero(m, i * m.columns + l);
        }
    }
    return matrix;
}

// The steps that Ref and Rref share; rref adds the back elimination.
int echelon_form(const CalcValue& matrix, CalcValue& out, bool rref) {
    MatBlock src;
    const bool opened = mat_open(matrix, src);
    if (src.rows > MAT_DIMENSION_MAX || src.columns > MAT_DIMENSION_MAX) {
        return mat_fail(out, CALC_ERR_DIMENSION);
    }
    // All further steps work on this copy, so the operand stays as it was. From here on an error
    // exit has to free the copy, which failed does; mat_fail is enough before it exists.
    CalcValue m{};
    MatBlock dst;
    if (!opened || !mat_new(src.rows, src.columns, src.complex, m, dst)) {
        return mat_fail(out, CALC_ERR_MEMORY);
    }
    for (size_t i = 0; i < src.count; ++i) {
        if (mat_break_requested()) {
            out = failed(m, CALC_ERR_BREAK);
            return 0;
        }
        std::memcpy(mat_real_slot(dst, i), mat_real_slot(src, i), NUMBER_BYTES);
        if (src.complex) std::memcpy(mat_imag_slot(dst, i), mat_imag_slot(src, i), NUMBER_BYTES);
    }
    for (size_t i = 0; i < dst.count; ++i) {
        CalcValue e{};
        // Each element of the copy passes through value_op63 before the first zero test; the first
        // error ends the work and becomes the result.
        value_op63(mat_get(dst, i), e);
        if (is_error(e)) {
            out = failed(m, value_error_code(e));
            return 0;
        }
        mat_put(dst, i, e);
    }
    const int rows = src.rows;
    const int columns = src.columns;
    if (src.complex) {
        m = mat_sort_rows_by_leading_cplx(m);
        m = mat_normalize_rows_cplx(rows, columns, 0, m);
    } else {
        m = mat_sort_rows_by_leading(m);
        // The pivot ordering must come before the normalization, which turns the leading entries
        // into 1 and so removes the differences in modulus. No checks are needed between these
        // calls, as each hands an error value on unchanged.
        m = mat_sort_pivot_rows(m);
        m = mat_normalize_rows(rows, columns, 0, m);
    }
    if (!is_error(m)) m = mat_echelon(m, rows, columns);
    if (!is_error(m)) {
        // The storage is looked up again because the earlier steps may have changed it. The
        // complex worker keeps complex storage throughout, so this call is also what turns a
        // result with only real entries into real storage.
        m = value_is_complex(m) != 0 ? mat_normalize_rows_cplx(rows, columns, 0, m)
                                     : mat_normalize_rows(rows, columns, 0, m);
    }
    // The normalization above may have switched to real storage, so the form is chosen from the
    // current value of m.
    if (rref && !is_error(m)) m = mat_back_eliminate(value_is_complex(m), m);
    out = m;
    return is_error(out) ? 0 : 1;
}

}  // namespace

int mat_ref(const CalcValue& matrix, CalcValue& out) {
    return echelon_form(matrix, out, false);
}

int mat_rref(const CalcValue& matrix, CalcValue& out) {
    return echelon_form(matrix, out, true);
}

// The column comes before the row here, unlike in the complex tests below: arguments 2 and 0 mean
// row 0, column 2.
int mat_element_is_zero(int column, int row, int threshold, const CalcValue& matrix) {
    return zero_test(row, column, threshold != 0, matrix, false);
}

int mat_cplx_element_is_zero_exact(int row, int column, const CalcValue& matrix) {
    return zero_test(row, column, false, matrix, true);
}

int mat_cplx_element_is_zero(int row, int column, int threshold, const CalcValue& matrix) {
    return zero_test(row, column, threshold != 0, matrix, true);
}

CalcValue mat_normalize_rows(int rows, int columns, int threshold, CalcValue matrix) {
    return normalize(rows, columns, threshold != 0, matrix, false);
}

CalcValue mat_normalize_rows_cplx(int rows, int columns, int threshold, CalcValue matrix) {
    return normalize(rows, columns, threshold != 0, matrix, true);
}

void mat_swap_rows(const CalcValue& matrix, int a, int b) {
    swap_rows(matrix, a, b);
}

void mat_swap_rows_cplx(const CalcValue& matrix, int a, int b) {
    swap_rows(matrix, a, b);
}

CalcValue mat_sort_rows_by_leading(CalcValue matrix) {
    return sort_by_leading(matrix, false);
}

CalcValue mat_sort_rows_by_leading_cplx(CalcValue matrix) {
    return sort_by_leading(matrix, true);
}

// Orders the rows by falling modulus in the leading column of row 0, so that the first pivot is
// the largest. It expects the rows ordered by leading column, which puts those with a nonzero
// entry in that column on top. Values 1, 3, 2 in that column become 3, 2, 1. A zero matrix is
// returned unchanged.
CalcValue mat_sort_pivot_rows(CalcValue matrix) {
    if (is_error(matrix)) return matrix;
    MatBlock m;
    if (!mat_open(matrix, m)) return failed(matrix, CALC_ERR_MEMORY);
    if (m.rows == 0) return matrix;
    const size_t c = leading_column(m, 0, 0, false);
    if (c >= m.columns) return matrix;
    auto magnitude = [&m, c](size_t r) {
        BcdNumber x;
        number_unop_b(*mat_real_slot(m, r * m.columns + c), x, NUMOP_ABS);
        return x;
    };
    for (size_t t = 0; t + 1 < m.rows; ++t) {
        BcdNumber best = magnitude(t);
        // Every exchange raises the best modulus, so a row can move up at most rows times; the
        // bound only matters if a comparison keeps failing.
        size_t exchanges = 0;
        size_t f = t + 1;
        while (f < m.rows) {
            // Below the first zero in this column there are only zeros, so the scan stops. It ends
            // the whole sort, not just this pass, with the largest modulus of the rows from t on
            // already in row t: 1, 3, 2, 0 becomes 3, 1, 2, 0.
            if (part_is_exactly_zero(*mat_real_slot(m, f * m.columns + c))) return matrix;
            const BcdNumber candidate = magnitude(f);
            // As in the threshold test, this asks whether the second operand, best, is less than
            // the candidate. A failed comparison also leads to an exchange. Equal moduli do not,
            // so ties keep their order.
            if (number_compare_op(candidate, best, NUMOP_LT) != RELATION_FALSE &&
                exchanges < m.rows) {
                ++exchanges;
                swap_rows(matrix, static_cast<int>(t), static_cast<int>(f));
                best = magnitude(t);
                f = t + 1;
                continue;
            }
            ++f;
        }
    }
    return matrix;
}

CalcValue mat_back_eliminate(int complex, CalcValue matrix) {
    if (complex != 0) return mat_back_eliminate_cplx(matrix);
    return back_eliminate(matrix, false);
}

CalcValue mat_back_eliminate_cplx(CalcValue matrix) {
    return back_eliminate(matrix, true);
}
