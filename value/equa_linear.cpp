// The closed-form and factorization roads of the linear solver, and the fallback that tells
// the two kinds of singular system apart.
#include "value/equa_linear.h"

#include "value/matrix/mat_access.h"
#include "value/matrix/mat_det_inverse.h"
#include "value/matrix/mat_lu.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_linear_system.h"

namespace {

void free_temporary(const CalcValue& v) {
    if (value_is_list_or_matrix(v) != 0 && mat_is_temporary(value_ref(v).handle)) {
        mcs_block_free(value_ref(v).handle);
    }
}

// A new temporary copy of a matrix or list value; false (error 4 in out) when none can be had.
bool copy_of(const CalcValue& v, CalcValue& out) {
    out = CalcValue{};
    return value_copy_alloc(v, out) == 0;
}

// After a Math ERROR: the reduced [A | b] tells a system without solution from one with
// infinitely many; the code is returned and result holds the reduced matrix (or an error).
uint16_t classify(CalcValue& result, int n, const CalcValue& a, const CalcValue& b) {
    CalcValue reduced{};
    const uint16_t code = mat_classify_singular_system(n, a, b, reduced);
    result = reduced;
    if (value_kind(result) != VALUE_KIND_MATRIX) value_set_error(result, code);
    return code;
}

uint16_t solve_closed(CalcValue& result, int n, const CalcValue& a, const CalcValue& b,
                      bool complex) {
    CalcValue inverse{};
    const int ok = n == 1   ? mat_inverse_1x1(inverse, a, complex)
                   : n == 2 ? mat_inverse_2x2(inverse, a, complex)
                            : mat_inverse_3x3(a, inverse, complex);
    uint16_t code = ok == 1 ? 0 : value_error_code(inverse);
    CalcValue x{};
    if (code == 0) {
        value_mul(inverse, b, x, 1);
        free_temporary(inverse);
        if (value_kind(x) == VALUE_KIND_ERROR) {
            code = value_error_code(x);
        } else {
            value_clean_tail(x, x);
            code = value_error_code(x);
        }
    }
    if (code == CALC_ERR_MATH) {
        free_temporary(x);
        return classify(result, n, a, b);
    }
    if (code != 0) {
        free_temporary(x);
        result = CalcValue{};
        value_set_error(result, code);
        return code;
    }
    result = x;
    return 0;
}

// Crout's factors of a private copy of A, then forward and back substitution.
uint16_t solve_factored(CalcValue& result, int n, const CalcValue& a, const CalcValue& b,
                        bool complex) {
    CalcValue work{};
    if (!copy_of(a, work)) return CALC_ERR_MEMORY;
    MatBlock bb;
    CalcValue rhs{};
    CalcValue sol{};
    CalcValue y{};
    MatBlock p, yb, zb, wb;
    const uint16_t un = static_cast<uint16_t>(n);
    if (!mat_open(b, bb) || !mat_new(un, 1, false, rhs, p) || !mat_new(un, 1, complex, y, yb) ||
        !mat_new(un, 1, complex, sol, zb)) {
        for (const CalcValue* v : {&work, &rhs, &y, &sol}) free_temporary(*v);
        return CALC_ERR_MEMORY;
    }
    for (size_t i = 0; i < p.count; ++i) *mat_real_slot(p, i) = *mat_real_slot(bb, i);
    // The companion of the pivot search is a list: the right-hand side, exchanged with the rows.
    CalcValue companion{};
    mat_make_list(companion, false, p.handle, un);
    int32_t swaps = 0;
    int lu = mat_find_pivot(companion, swaps, work, 0);
    // Break polls after the first pivot and after the factorization (the loop polls its own).
    if (lu == MAT_LU_DONE && mat_break_requested()) lu = mat_fail(work, CALC_ERR_BREAK);
    if (lu == MAT_LU_DONE) lu = mat_row_reduce(work, companion, swaps);
    if (lu == MAT_LU_DONE && mat_break_requested()) lu = mat_fail(work, CALC_ERR_BREAK);
    uint16_t code = 0;
    if (lu != MAT_LU_DONE) {
        code = lu == MAT_LU_SINGULAR ? uint16_t{CALC_ERR_MATH} : value_error_code(work);
        if (code == 0) code = CALC_ERR_MATH;
    }
    if (code == 0 && mat_open(work, wb) && mat_open(companion, p)) {
        for (int k = 0; k < n && code == 0; ++k) {
            CalcValue s = mat_get(p, static_cast<size_t>(k));
            for (int j = 0; j < k; ++j) {
                CalcValue t{};
                value_mul(mat_get_at(wb, k, j), mat_get(yb, j), t, 1);
                value_sub_alt(s, t, s, 1);
            }
            value_div(s, mat_get_at(wb, k, k), s, 1);
            code = value_error_code(s);
            if (code == 0) mat_put(yb, static_cast<size_t>(k), s);
        }
        for (int k = n - 1; k >= 0 && code == 0; --k) {
            CalcValue s = mat_get(yb, static_cast<size_t>(k));
            for (int j = k + 1; j < n; ++j) {
                CalcValue t{};
                value_mul(mat_get_at(wb, k, j), mat_get(zb, j), t, 1);
                value_sub_alt(s, t, s, 1);
            }
            value_clean_tail(s, s);
            code = value_error_code(s);
            if (code == 0) mat_put(zb, static_cast<size_t>(k), s);
        }
    }
    for (const CalcValue* v : {&work, &rhs, &y}) free_temporary(*v);
    if (code == CALC_ERR_MATH) {
        free_temporary(sol);
        return classify(result, n, a, b);
    }
    if (code != 0) {
        free_temporary(sol);
        result = CalcValue{};
        value_set_error(result, code);
        return code;
    }
    result = sol;
    return 0;
}

// The factorisation path of a real and of a complex system: one code over the values of
// either kind.
uint16_t equa_solve_lu_real(CalcValue& result, int n, const CalcValue& a, const CalcValue& b) {
    return solve_factored(result, n, a, b, false);
}
uint16_t equa_solve_lu_complex(CalcValue& result, int n, const CalcValue& a, const CalcValue& b) {
    return solve_factored(result, n, a, b, true);
}

}  // namespace

uint16_t equa_solve_linear(CalcValue& result, int n, const CalcValue& a, const CalcValue& b) {
    if (value_kind(a) == VALUE_KIND_ERROR) return value_error_code(a);
    const ValueRef ref = value_ref(a);
    if (value_kind(a) != VALUE_KIND_MATRIX || ref.count != ref.columns) return CALC_ERR_DIMENSION;
    const bool complex = (ref.mark & VALUE_MARK_COMPLEX) != 0;
    const int order = ref.count;
    if (order <= 3) return solve_closed(result, n, a, b, complex);
    return complex ? equa_solve_lu_complex(result, n, a, b) : equa_solve_lu_real(result, n, a, b);
}

int equa_solve_linear_checked(CalcValue& result, int n, const CalcValue& a, const CalcValue& b) {
    const uint16_t code = equa_solve_linear(result, n, a, b);
    if (code == 0) return 1;
    free_temporary(result);
    result = CalcValue{};
    value_set_error(result, code);
    return 0;
}
