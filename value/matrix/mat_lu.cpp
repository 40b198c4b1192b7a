// Partial pivoting and Crout's factorization on the elements as values: the arithmetic is the
// value layer's (products with value_mul, differences one after the other with value_sub_alt,
// quotients with value_fraction), so real and complex storage share one path and exact forms
// stay exact. Element results are stored unchecked; an error value among them reaches the
// caller through the next modulus comparison or the caller's own products.
#include "value/matrix/mat_lu.h"

#include <cstring>

#include "number/number_dispatch.h"
#include "value/matrix/mat_access.h"
#include "value/value_binary.h"
#include "value/value_functions.h"

namespace {

constexpr uint8_t COMPLEX_RESULTS = 1;
constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

// The pivot threshold 1E-99, made afresh on each search.
BcdNumber pivot_threshold() {
    return mat_power_of_ten(-99);
}

BcdNumber modulus(const CalcValue& element) {
    CalcValue m{};
    value_abs(element, m, COMPLEX_RESULTS);
    return value_real_part(m);
}

// "a < b" on stored numbers.
RelationResult less_than(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_op(b, a, NUMOP_LT);
}

void swap_bytes(BcdNumber* a, BcdNumber* b) {
    BcdNumber t;
    std::memcpy(&t, a, NUMBER_BYTES);
    std::memcpy(a, b, NUMBER_BYTES);
    std::memcpy(b, &t, NUMBER_BYTES);
}

void swap_rows(const MatBlock& m, size_t a, size_t b) {
    for (size_t c = 0; c < m.columns; ++c) {
        swap_bytes(mat_real_slot(m, a * m.columns + c), mat_real_slot(m, b * m.columns + c));
        if (m.complex) {
            swap_bytes(mat_imag_slot(m, a * m.columns + c), mat_imag_slot(m, b * m.columns + c));
        }
    }
}

// entry (i, j) - Σ entry (i, m) × entry (m, j) over m = 0 .. upto-1, in increasing m.
CalcValue reduced_entry(const MatBlock& w, size_t i, size_t j, size_t upto) {
    CalcValue s = mat_get_at(w, i, j);
    for (size_t m = 0; m < upto; ++m) {
        CalcValue p{};
        value_mul(mat_get_at(w, i, m), mat_get_at(w, m, j), p, COMPLEX_RESULTS);
        value_sub_alt(s, p, s, COMPLEX_RESULTS);
    }
    return s;
}

// entry (i, j) := entry (i, j) ⌟ d.
void divide_entry(const MatBlock& w, size_t i, size_t j, const CalcValue& entry,
                  const CalcValue& d) {
    CalcValue q{};
    value_fraction(entry, d, q, COMPLEX_RESULTS);
    mat_put_at(w, i, j, q);
}

}  // namespace

int mat_find_pivot(CalcValue& companion, int32_t& swaps, CalcValue& work, int k) {
    if (is_error(work)) return MAT_LU_ERROR;
    if (is_error(companion)) {
        std::memcpy(work.bytes, companion.bytes, NUMBER_BYTES);
        return MAT_LU_ERROR;
    }
    MatBlock w;
    MatBlock list;
    if (!mat_open(work, w) || !mat_open(companion, list)) {
        mat_fail(work, CALC_ERR_MEMORY);
        return MAT_LU_ERROR;
    }
    const BcdNumber threshold = pivot_threshold();
    const size_t kk = static_cast<size_t>(k);
    BcdNumber best = modulus(mat_get_at(w, kk, kk));
    size_t pivot = kk;
    for (size_t i = kk + 1; i < w.rows; ++i) {
        const BcdNumber candidate = modulus(mat_get_at(w, i, kk));
        const RelationResult less = less_than(best, candidate);
        if (less == RELATION_UNDECIDED) {
            mat_fail(work, CALC_ERR_MATH);
            return MAT_LU_ERROR;
        }
        if (less == RELATION_TRUE) {
            best = candidate;
            pivot = i;
        }
    }
    const RelationResult below = less_than(best, threshold);
    if (below != RELATION_FALSE) {
        mat_fail(work, CALC_ERR_MATH);
        return below == RELATION_TRUE ? MAT_LU_SINGULAR : MAT_LU_ERROR;
    }
    if (pivot != kk) {
        ++swaps;
        swap_rows(w, kk, pivot);
        swap_bytes(mat_real_slot(list, kk), mat_real_slot(list, pivot));
        if (list.complex) swap_bytes(mat_imag_slot(list, kk), mat_imag_slot(list, pivot));
    }
    return is_error(work) ? MAT_LU_ERROR : MAT_LU_DONE;
}

int mat_row_reduce(CalcValue& work, CalcValue& companion, int32_t& swaps) {
    MatBlock w;
    if (!mat_open(work, w)) {
        if (!is_error(work)) mat_fail(work, CALC_ERR_MEMORY);
        return MAT_LU_ERROR;
    }
    const size_t n = w.rows;
    // Row 0 of U.
    const CalcValue d0 = mat_get_at(w, 0, 0);
    for (size_t j = 1; j < n; ++j) divide_entry(w, 0, j, mat_get_at(w, 0, j), d0);
    for (size_t k = 1; k + 1 < n; ++k) {
        for (size_t i = k; i < n; ++i) mat_put_at(w, i, k, reduced_entry(w, i, k, k));
        const int pivoted = mat_find_pivot(companion, swaps, work, static_cast<int>(k));
        if (pivoted != MAT_LU_DONE) return pivoted;
        if (mat_break_requested()) {
            mat_fail(work, CALC_ERR_BREAK);
            return MAT_LU_ERROR;
        }
        const CalcValue dk = mat_get_at(w, k, k);
        for (size_t j = k + 1; j < n; ++j) divide_entry(w, k, j, reduced_entry(w, k, j, k), dk);
    }
    if (n >= 2) mat_put_at(w, n - 1, n - 1, reduced_entry(w, n - 1, n - 1, n - 1));
    const BcdNumber last = modulus(mat_get_at(w, n - 1, n - 1));
    if (number_compare_stored(last, mat_zero_number()) == CMP_EQUAL) {
        mat_fail(work, CALC_ERR_MATH);
        return MAT_LU_SINGULAR;
    }
    return MAT_LU_DONE;
}
