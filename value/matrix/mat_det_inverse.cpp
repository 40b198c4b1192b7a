// Determinant and inverse. Orders 1 to 3 by closed formulas on the elements as values (the
// 3 × 3 inverse through the adjugate in working complex pairs); from order 4 Crout's factors
// of a private copy: the determinant is the product of L's diagonal with the sign of the row
// exchanges, the inverse is solved column by column from the unit vectors in the exchanged
// row order (forward substitution with L, back substitution with the unit upper U).
#include "value/matrix/mat_det_inverse.h"

#include <array>
#include <cassert>
#include <cstring>

#include "base/system_state.h"
#include "number/exact/exact_ops.h"
#include "number/number_complex.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/matrix/mat_access.h"
#include "value/matrix/mat_lu.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace {

constexpr uint8_t COMPLEX_RESULTS = 1;
constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);
// The row table of the LU inverse; the heap keeps n far below it (two n × n blocks at least).
constexpr size_t ROW_TABLE_SIZE = 510;

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

CalcValue one_value() {
    return mat_number_value(mat_one_number());
}

// left × right and acc - left × right, complex results allowed.
CalcValue product(const CalcValue& a, const CalcValue& b) {
    CalcValue p{};
    value_mul(a, b, p, COMPLEX_RESULTS);
    return p;
}

CalcValue product3(const CalcValue& a, const CalcValue& b, const CalcValue& c) {
    return product(product(a, b), c);
}

CalcValue difference(const CalcValue& a, const CalcValue& b) {
    CalcValue d{};
    value_sub_alt(a, b, d, COMPLEX_RESULTS);
    return d;
}

CalcValue fraction(const CalcValue& a, const CalcValue& b) {
    CalcValue q{};
    value_fraction(a, b, q, COMPLEX_RESULTS);
    return q;
}

CalcValue clean(const CalcValue& v) {
    CalcValue c{};
    value_clean_tail(v, c);
    return c;
}

// out = result; 1 unless it is an error value.
int finish_number(const CalcValue& result, CalcValue& out) {
    out = result;
    return is_error(result) ? 0 : 1;
}

// True when every element compares equal to 0; an element carrying the complex mark, and a
// comparison that fails, stop the scan.
bool all_zero(const MatBlock& m) {
    const BcdNumber zero = mat_zero_number();
    for (size_t i = 0; i < m.count; ++i) {
        const BcdNumber* re = mat_real_slot(m, i);
        if ((re->bytes[0] & VALUE_MARK_COMPLEX) != 0) return false;
        if (number_compare_op(zero, *re, NUMOP_NE) != RELATION_FALSE) return false;
    }
    return true;
}

// Copies every element (both areas with complex storage) of src into dst of the same shape.
void copy_elements(const MatBlock& src, const MatBlock& dst) {
    std::memcpy(dst.data, src.data, src.count * NUMBER_BYTES * (src.complex ? 2 : 1));
}

// The work matrix and the companion list of an order-n factorization, freed on every path by
// release().
struct LuBlocks {
    CalcValue work{};
    CalcValue companion{};
    void release() {
        mcs_block_free(value_ref(work).handle);
        mcs_block_free(value_ref(companion).handle);
        work = CalcValue{};
        companion = CalcValue{};
    }
};

// Takes the work matrix (a copy of m) and a real companion list of n elements; false (nothing
// kept) when either block cannot be had.
bool take_lu_blocks(const MatBlock& m, LuBlocks& b) {
    const McsHandle work = mat_block_new(m.count, m.complex);
    const size_t list_bytes = static_cast<size_t>(m.rows) * NUMBER_BYTES;
    const McsHandle list = work == MCS_HANDLE_NONE ? MCS_HANDLE_NONE : mcs_block_alloc(list_bytes);
    if (list == MCS_HANDLE_NONE) {
        mcs_block_free(work);
        return false;
    }
    mat_make_value(b.work, m.complex, work, m.rows, m.columns);
    mat_make_list(b.companion, false, list, m.rows);
    std::memset(mcs_handle_data(list), 0, list_bytes);
    MatBlock w;
    // The work matrix was just made on a fresh block of its own size.
    [[maybe_unused]] const bool opened = mat_open(b.work, w);
    assert(opened);
    copy_elements(m, w);
    return true;
}

// Factors the work matrix in the calling order of mat_lu.h: MAT_LU_DONE, MAT_LU_SINGULAR or
// MAT_LU_ERROR.
int factor(CalcValue& work, CalcValue& companion, int32_t& swaps) {
    swaps = 0;
    const int pivoted = mat_find_pivot(companion, swaps, work, 0);
    if (pivoted != MAT_LU_DONE) return pivoted;
    return mat_row_reduce(work, companion, swaps);
}

int determinant_lu(const MatBlock& m, CalcValue& out) {
    LuBlocks b;
    if (!take_lu_blocks(m, b)) return mat_fail(out, CALC_ERR_MEMORY);
    int32_t swaps = 0;
    const int factored = factor(b.work, b.companion, swaps);
    if (factored != MAT_LU_DONE) {
        const CalcValue header = b.work;
        b.release();
        if (factored == MAT_LU_SINGULAR)
            return finish_number(mat_number_value(mat_zero_number()), out);
        out = CalcValue{};
        std::memcpy(out.bytes, header.bytes, 2);
        return 0;
    }
    if (mat_break_requested()) {
        b.release();
        return mat_fail(out, CALC_ERR_BREAK);
    }
    MatBlock w;
    // The work matrix was opened once already when it was made.
    [[maybe_unused]] const bool opened = mat_open(b.work, w);
    assert(opened);
    CalcValue det = one_value();
    for (size_t i = 0; i < m.rows; ++i) det = product(det, mat_get_at(w, i, i));
    b.release();
    // The sign: odd when swaps ÷ 2 leaves a fractional part.
    CalcValue count{};
    value_from_int16(static_cast<int16_t>(swaps), count);
    CalcValue two{};
    value_from_small_int(2, two);
    BcdNumber half;
    number_binop_b(value_real_part(count), value_real_part(two), half, NUMOP_DIV);
    BcdNumber fractional;
    number_unop(fractional, NUMOP_FRAC, half);
    const RelationResult odd = number_compare_op(mat_zero_number(), fractional, NUMOP_NE);
    if (odd == RELATION_UNDECIDED) return mat_fail(out, CALC_ERR_MATH);
    if (odd == RELATION_TRUE) value_negate(det, det, COMPLEX_RESULTS);
    return finish_number(clean(det), out);
}

// The LU inverse worker shared by the real and the complex form.
int inverse_lu(CalcValue& companion, CalcValue& y, const CalcValue& m, CalcValue& result,
               CalcValue& work, CalcValue& x, bool complex) {
    MatBlock src;
    MatBlock w;
    MatBlock list;
    MatBlock yb;
    MatBlock xb;
    MatBlock res;
    if (!mat_open(m, src) || !mat_open(work, w) || !mat_open(companion, list) || !mat_open(y, yb) ||
        !mat_open(x, xb) || !mat_open(result, res) || src.rows > ROW_TABLE_SIZE) {
        return mat_fail(result, CALC_ERR_MEMORY);
    }
    const size_t n = src.rows;
    for (size_t i = 0; i < n; ++i) {
        CalcValue index{};
        value_from_int16(static_cast<int16_t>(i), index);
        mat_put(list, i, index);
    }
    copy_elements(src, w);
    int32_t swaps = 0;
    if (factor(work, companion, swaps) != MAT_LU_DONE) {
        std::memcpy(result.bytes, work.bytes, NUMBER_BYTES);
        return 0;
    }
    std::array<int16_t, ROW_TABLE_SIZE> row{};
    for (size_t i = 0; i < n; ++i) {
        BcdWorkNumber wn;
        number_to_work_a(*mat_real_slot(list, i), wn);
        int16_t r = 0;
        static_cast<void>(number_to_int16(wn, r));
        row[i] = r;
    }
    const CalcValue zero = mat_number_value(mat_zero_number());
    const CalcValue one = one_value();
    for (size_t c = 0; c < n; ++c) {
        // Forward substitution with L on the unit vector e_c in the exchanged row order.
        for (size_t i = 0; i < n; ++i) {
            CalcValue s = row[i] == static_cast<int16_t>(c) ? one : zero;
            for (size_t j = 0; j < i; ++j)
                s = difference(s, product(mat_get_at(w, i, j), mat_get(yb, j)));
            mat_put(yb, i, fraction(s, mat_get_at(w, i, i)));
        }
        // Back substitution with the unit upper U.
        for (size_t step = 0; step < n; ++step) {
            const size_t i = n - 1 - step;
            CalcValue s = mat_get(yb, i);
            for (size_t j = i + 1; j < n; ++j)
                s = difference(s, product(mat_get_at(w, i, j), mat_get(xb, j)));
            if (complex) {
                s = clean(s);
            } else if (!is_error(s)) {
                BcdNumber t;
                number_unop_b(value_real_part(s), t, NUMOP_CLEAN_TAIL);
                s = mat_number_value(t);
            }
            mat_put(xb, i, s);
        }
        for (size_t i = 0; i < n; ++i) {
            const CalcValue e = mat_get(xb, i);
            if (is_error(e)) {
                std::memcpy(result.bytes, e.bytes, NUMBER_BYTES);
                return 0;
            }
            mat_put_at(res, i, c, e);
        }
    }
    return 1;
}

// The cofactor difference a·b − c·d of working pairs; error code or 0.
uint16_t pair_difference(const CplxWorkPair& a, const CplxWorkPair& b, const CplxWorkPair& c,
                         const CplxWorkPair& d, bool split_parts, CplxWorkPair& out) {
    CplxWorkPair left = a;
    uint16_t code = cplx_mul(b, left);
    if (code != 0) return code;
    CplxWorkPair right = c;
    code = cplx_mul(d, right);
    if (code != 0) return code;
    if (!split_parts) {
        code = cplx_sub(right, left);
        out = left;
        return code;
    }
    code = number_b_sub_alt(right.re, left.re);
    if (code != 0) return code;
    code = number_b_sub_alt(right.im, left.im);
    out = left;
    return code;
}

}  // namespace

int mat_determinant(const CalcValue& m, CalcValue& out) {
    MatBlock b;
    if (!mat_open(m, b)) return mat_fail(out, CALC_ERR_MEMORY);
    if (b.rows != b.columns) return mat_fail(out, CALC_ERR_DIMENSION);
    if (all_zero(b)) return finish_number(mat_number_value(mat_zero_number()), out);
    auto a = [&b](size_t r, size_t c) { return mat_get_at(b, r, c); };
    switch (b.rows) {
        case 1:
            return finish_number(a(0, 0), out);
        case 2:
            return finish_number(
                clean(difference(product(a(0, 0), a(1, 1)), product(a(0, 1), a(1, 0)))), out);
        case 3: {
            CalcValue d = product3(a(0, 0), a(1, 1), a(2, 2));
            value_add_alt(d, product3(a(0, 1), a(1, 2), a(2, 0)), d, COMPLEX_RESULTS);
            value_add_alt(d, product3(a(0, 2), a(1, 0), a(2, 1)), d, COMPLEX_RESULTS);
            d = difference(d, product3(a(0, 2), a(1, 1), a(2, 0)));
            d = difference(d, product3(a(0, 1), a(1, 0), a(2, 2)));
            d = difference(d, product3(a(0, 0), a(1, 2), a(2, 1)));
            return finish_number(clean(d), out);
        }
        default:
            return determinant_lu(b, out);
    }
}

int mat_inverse(CalcValue& out, const CalcValue& m) {
    if (is_error(m)) {
        out = m;
        return 0;
    }
    MatBlock b;
    if (!mat_open(m, b)) return mat_fail(out, CALC_ERR_MEMORY);
    if (b.rows != b.columns) return mat_fail(out, CALC_ERR_DIMENSION);
    switch (b.rows) {
        case 1:
            return mat_inverse_1x1(out, m, b.complex);
        case 2:
            return mat_inverse_2x2(out, m, b.complex);
        case 3:
            return mat_inverse_3x3(m, out, b.complex);
        default:
            break;
    }
    const size_t n = b.rows;
    size_t list_bytes = 0;
    // n is the side of a matrix that exists, so its bytes fit.
    [[maybe_unused]] const bool fits = mat_bytes(n, b.complex, list_bytes);
    assert(fits);
    std::array<McsHandle, 5> blocks{};
    blocks[0] = mat_block_new(b.count, b.complex);  // the result
    blocks[1] = mat_block_new(b.count, b.complex);  // the work matrix
    blocks[2] = mcs_block_alloc(list_bytes);        // the companion list
    blocks[3] = mat_block_new(n, b.complex);        // y
    blocks[4] = mat_block_new(n, b.complex);        // x
    auto free_all = [&blocks] {
        for (McsHandle h : blocks) mcs_block_free(h);
    };
    for (McsHandle h : blocks) {
        if (h == MCS_HANDLE_NONE) {
            free_all();
            return mat_fail(out, CALC_ERR_MEMORY);
        }
    }
    CalcValue result{};
    CalcValue work{};
    CalcValue companion{};
    CalcValue y{};
    CalcValue x{};
    mat_make_value(result, b.complex, blocks[0], b.rows, b.columns);
    mat_make_value(work, b.complex, blocks[1], b.rows, b.columns);
    mat_make_list(companion, false, blocks[2], b.rows);
    mat_make_list(y, b.complex, blocks[3], b.rows);
    mat_make_list(x, b.complex, blocks[4], b.rows);
    const int ok = b.complex ? mat_inverse_lu_complex(companion, y, m, result, work, x)
                             : mat_inverse_lu_real(companion, y, m, result, work, x);
    if (ok == 0) {
        free_all();
        out = CalcValue{};
        std::memcpy(out.bytes, result.bytes, 2);
        return 0;
    }
    for (size_t i = 1; i < blocks.size(); ++i) mcs_block_free(blocks[i]);
    mat_make_value(result, b.complex, blocks[0], b.rows, b.columns);
    value_clean_tail(result, result);
    out = result;
    return is_error(out) ? 0 : 1;
}

int mat_inverse_1x1(CalcValue& out, const CalcValue& m, bool complex) {
    MatBlock b;
    if (!mat_open(m, b)) return mat_fail(out, CALC_ERR_MEMORY);
    const CalcValue q = fraction(one_value(), mat_get(b, 0));
    if (is_error(q)) {
        if (value_is_list_or_matrix(out) != 0) mcs_block_free(value_ref(out).handle);
        out = q;
        return 0;
    }
    CalcValue result{};
    MatBlock r;
    if (!mat_new(1, 1, complex, result, r)) return mat_fail(out, CALC_ERR_MEMORY);
    mat_put(r, 0, q);
    value_clean_tail(result, result);
    out = result;
    return is_error(out) ? 0 : 1;
}

int mat_inverse_2x2(CalcValue& out, const CalcValue& m, bool complex) {
    MatBlock b;
    if (!mat_open(m, b)) return mat_fail(out, CALC_ERR_MEMORY);
    auto a = [&b](size_t i) { return mat_get(b, i); };
    const CalcValue d = clean(difference(product(a(0), a(3)), product(a(1), a(2))));
    if (is_error(d)) return finish_number(d, out);
    CalcValue result{};
    MatBlock r;
    if (!mat_new(2, 2, complex, result, r)) return mat_fail(out, CALC_ERR_MEMORY);
    std::array<CalcValue, 4> entries = {fraction(a(3), d), fraction(a(1), d), fraction(a(2), d),
                                        fraction(a(0), d)};
    value_negate(entries[1], entries[1], COMPLEX_RESULTS);
    value_negate(entries[2], entries[2], COMPLEX_RESULTS);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (is_error(entries[i])) {
            mcs_block_free(r.handle);
            return finish_number(entries[i], out);
        }
        mat_put(r, i, entries[i]);
    }
    value_clean_tail(result, result);
    out = result;
    return is_error(out) ? 0 : 1;
}

int mat_inverse_3x3(const CalcValue& m, CalcValue& out, bool complex) {
    // The first two cofactors are formed with automatic simplification; the user's own setting
    // of manual simplification comes back afterwards, since no calculation changes a setup.
    const SetupOverride restore(&SystemState::manual_simplify);
    CalcValue d{};
    if (mat_determinant(m, d) == 0) return finish_number(d, out);
    CplxWorkPair modulus;
    cplx_from_stored_b(d, modulus);
    if (cplx_abs(modulus) != 0 || number_b_sign_test(modulus.re) == CMP_EQUAL) {
        return mat_fail(out, CALC_ERR_MATH);
    }
    MatBlock b;
    if (!mat_open(m, b)) return mat_fail(out, CALC_ERR_MEMORY);
    std::array<CplxWorkPair, 9> a{};
    for (size_t i = 0; i < a.size(); ++i) cplx_from_stored_b(mat_get(b, i), a[i]);
    CalcValue result{};
    MatBlock r;
    if (!mat_new(3, 3, complex, result, r)) return mat_fail(out, CALC_ERR_MEMORY);
    // result (i, j) = cofactor of (j, i): p·q − s·t by the indexes below, row by row.
    static constexpr std::array<std::array<uint8_t, 4>, 9> kAdjugate = {{
        {4, 8, 5, 7},
        {2, 7, 1, 8},
        {1, 5, 2, 4},
        {5, 6, 3, 8},
        {0, 8, 2, 6},
        {2, 3, 0, 5},
        {3, 7, 4, 6},
        {1, 6, 0, 7},
        {0, 4, 1, 3},
    }};
    for (size_t i = 0; i < kAdjugate.size(); ++i) {
        const auto& f = kAdjugate[i];
        const bool split_parts = i < 2;
        if (split_parts) system_state.manual_simplify = 0;
        CplxWorkPair cofactor;
        uint16_t code = pair_difference(a[f[0]], a[f[1]], a[f[2]], a[f[3]], split_parts, cofactor);
        CalcValue entry{};
        if (code == 0) {
            BcdNumber re;
            BcdNumber im;
            number_from_work(cofactor.re, re);
            number_from_work(cofactor.im, im);
            code = value_join_complex(re, im, entry);
        }
        if (code != 0) {
            mcs_block_free(r.handle);
            return mat_fail(out, code);
        }
        mat_put(r, i, entry);
    }
    value_fraction(result, d, result, COMPLEX_RESULTS);
    value_clean_tail(result, result);
    out = result;
    return is_error(out) ? 0 : 1;
}

int mat_inverse_lu_real(CalcValue& companion, CalcValue& y, const CalcValue& m, CalcValue& result,
                        CalcValue& work, CalcValue& x) {
    return inverse_lu(companion, y, m, result, work, x, false);
}

int mat_inverse_lu_complex(CalcValue& companion, CalcValue& y, const CalcValue& m,
                           CalcValue& result, CalcValue& work, CalcValue& x) {
    return inverse_lu(companion, y, m, result, work, x, true);
}
