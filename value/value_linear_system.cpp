// Complex constants made real, and singular systems classified from the reduced row echelon
// form of the augmented matrix.
#include "value/value_linear_system.h"

#include "value/matrix/mat_access.h"
#include "value/matrix/mat_echelon_rows.h"
#include "value/value_binary.h"
#include "value/value_functions.h"

namespace {

// Passed as the complex mode of the value operations here, so the rotation and the modulus work on
// complex numbers whatever mode the user has set.
constexpr uint8_t COMPLEX_RESULTS = 1;

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

// Both values made Memory ERROR (their blocks released); answers 0.
int fail_memory(CalcValue& a, CalcValue& b) {
    // The handles are read out of a and b, so the blocks go back before the two values are
    // cleared.
    if (value_is_list_or_matrix(a) != 0) mcs_block_free(value_ref(a).handle);
    if (value_is_list_or_matrix(b) != 0) mcs_block_free(value_ref(b).handle);
    a = CalcValue{};
    b = CalcValue{};
    value_set_error(a, CALC_ERR_MEMORY);
    value_set_error(b, CALC_ERR_MEMORY);
    return 0;
}

void set_shape(CalcValue& m, int rows, int columns) {
    ValueRef ref = value_ref(m);
    ref.mark = static_cast<uint8_t>(VALUE_MARK_MATRIX | (ref.mark & VALUE_MARK_COMPLEX));
    ref.count = static_cast<uint16_t>(rows);
    ref.columns = static_cast<uint16_t>(columns);
    value_set_ref(m, ref);
}

// The comparison is exact, without tolerance, and an outcome other than CMP_EQUAL counts as not
// zero.
bool modulus_is_zero(const CalcValue& entry) {
    CalcValue m{};
    value_abs(entry, m, COMPLEX_RESULTS);
    return number_compare_stored(value_real_part(m), mat_zero_number()) == CMP_EQUAL;
}

// Leading entries of row r whose modulus is 0, over the columns, stopping at the first other.
int leading_zeros(const MatBlock& m, size_t r) {
    // With n = 3, row [0 0 1 | 2] gives 2, [0 0 0 | 5] gives 3 and an all-zero row gives 4.
    int z = 0;
    while (static_cast<size_t>(z) < m.columns && modulus_is_zero(mat_get_at(m, r, z))) ++z;
    return z;
}

}  // namespace

int mat_rotate_complex_constants(int n, CalcValue& a, CalcValue& b) {
    if (is_error(b) || value_is_complex(b) == 0) return 1;
    // The products below can be complex even where A is real, so A is widened first, and opened
    // only after its block has been resized.
    if (value_convert_element_kind(a, 2) != CALC_OK) return fail_memory(a, b);
    MatBlock ma;
    MatBlock mb;
    if (!mat_open(a, ma) || !mat_open(b, mb)) return fail_memory(a, b);
    const size_t order = static_cast<size_t>(n);
    // For the constant 3+4i, r is 5 and f is 0.6-0.8i; a coefficient 2 in that row becomes
    // 1.2-1.6i and the constant becomes 5.
    for (size_t i = 0; i < order; ++i) {
        const CalcValue constant = mat_get(mb, i);
        if (value_is_complex(constant) == 0) continue;
        CalcValue r{};
        CalcValue u{};
        CalcValue f{};
        value_abs(constant, r, COMPLEX_RESULTS);
        value_conjugate(constant, u);
        value_fraction(u, r, f, COMPLEX_RESULTS);
        for (size_t j = 0; j < order; ++j) {
            CalcValue e{};
            value_mul(mat_get_at(ma, i, j), f, e, COMPLEX_RESULTS);
            mat_put_at(ma, i, j, e);
        }
        mat_put(mb, i, r);
    }
    bool any_complex = false;
    for (size_t i = 0; i < ma.count; ++i)
        any_complex = any_complex || value_is_complex(mat_get(ma, i));
    if (!any_complex && value_convert_element_kind(a, 1) != CALC_OK) return fail_memory(a, b);
    set_shape(a, n, n);
    // Each complex constant has been replaced by its modulus, so going back to real storage loses
    // nothing.
    if (value_convert_element_kind(b, 1) != CALC_OK) return fail_memory(a, b);
    set_shape(b, n, 1);
    return 1;
}

uint16_t mat_classify_singular_system(int n, const CalcValue& a, const CalcValue& b,
                                      CalcValue& result) {
    MatBlock ma;
    MatBlock mb;
    if (!mat_open(a, ma) || !mat_open(b, mb)) return CALC_ERR_MEMORY;
    const size_t order = static_cast<size_t>(n);
    const bool complex = ma.complex || mb.complex;
    CalcValue augmented{};
    MatBlock m;
    if (!mat_new(static_cast<uint16_t>(n), static_cast<uint16_t>(n + 1), complex, augmented, m)) {
        return CALC_ERR_MEMORY;
    }
    for (size_t i = 0; i < order; ++i) {
        for (size_t j = 0; j < order; ++j) mat_put_at(m, i, j, mat_get_at(ma, i, j));
        mat_put_at(m, i, order, mat_get(mb, i));
    }
    CalcValue reduced{};
    const int ok = mat_rref(augmented, reduced);
    mcs_block_free(m.handle);
    if (ok == 0) {
        if (value_is_list_or_matrix(reduced) != 0) mcs_block_free(value_ref(reduced).handle);
        return value_error_code(reduced);
    }
    // Handed over before the block is opened, so the caller owns the matrix on every later return.
    result = reduced;
    MatBlock r;
    if (!mat_open(reduced, r)) return CALC_ERR_MEMORY;
    const int last = leading_zeros(r, order - 1);
    // A coefficient left in the bottom row means that all n rows have a pivot among the unknowns.
    if (last < n) return CALC_ERR_MATH;
    // Here the bottom row reads 0 = c with c not 0: x+y=2, 2x+2y=5 reduces to [1 1 | 0], [0 0 |
    // 1].
    if (last == n) return CALC_ERR_NO_SOLUTION;
    // The bottom row is all zero. Further zero rows are passed over until a row contradicts itself
    // or holds a coefficient: x+y=2, 2x+2y=4 leaves [1 1 | 2] above the zero row, hence infinitely
    // many solutions.
    for (size_t step = 1; step < order; ++step) {
        const int z = leading_zeros(r, order - 1 - step);
        if (z == n) return CALC_ERR_NO_SOLUTION;
        if (z < n) break;
    }
    return CALC_ERR_INFINITE_SOLUTIONS;
}
