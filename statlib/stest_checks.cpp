// The small checks of the tests and intervals and their list reduction.
#include "statlib/stest_checks.h"

#include "base/system_state.h"
#include "statlib/list_moments.h"
#include "statlib/lstat_support.h"
#include "statlib/stat_lists.h"

namespace {

// a code b, where a failed comparison counts as false.
bool holds(const BcdNumber& a, NumOp code, const BcdNumber& b) {
    return cn_rel(a, code, b) == 1;
}

bool is_integer(const BcdNumber& v) {
    BcdNumber whole{};
    // The greatest-integer result is compared with v itself, so 2.5 gives 2 and fails while 3
    // passes. The sign plays no part here, since the range test deals with it.
    number_unop(whole, NUMOP_INTG, v);
    return holds(whole, NUMOP_EQ, v);
}

// The range test, then (for the integer checks) the integer test.
uint16_t check(const BcdNumber& v, NumOp code, int bound, bool integer) {
    // The order decides which code is answered. An error value gives its own code before any
    // comparison, and -1.5 answers the domain error rather than the integer error because the
    // range test comes first.
    if (number_is_error(v)) return lstat_code(v);
    if (!holds(v, code, cn_from_int(bound))) return CALC_ERR_DOMAIN;
    if (integer && !is_integer(v)) return CALC_ERR_NOT_INTEGER;
    return CALC_OK;
}

}  // namespace

uint16_t stest_check_positive_int(const BcdNumber& v) {
    return check(v, NUMOP_GT, 0, true);
}
uint16_t stest_check_nonneg_int(const BcdNumber& v) {
    return check(v, NUMOP_GE, 0, true);
}
uint16_t stest_check_nonneg(const BcdNumber& v) {
    return check(v, NUMOP_GE, 0, false);
}
uint16_t stest_check_positive(const BcdNumber& v) {
    return check(v, NUMOP_GT, 0, false);
}
uint16_t stest_check_level(const BcdNumber& v) {
    // The shared check covers errors and the lower bound; only the strict upper bound is left, so
    // 0 and 0.95 pass and 1 is a domain error.
    if (const uint16_t code = check(v, NUMOP_GE, 0, false)) return code;
    return holds(v, NUMOP_LT, cn_from_int(1)) ? CALC_OK : CALC_ERR_DOMAIN;
}

// Copies the list elements into a work block, wraps that block as a list value and passes it to
// the statistics routines. The results are collected in locals, so mean, sx and n stay untouched
// on each return before the final assignments.
uint16_t stest_list_stats(BcdNumber& mean, BcdNumber& sx, BcdNumber& n, int32_t list,
                          int32_t freq) {
    const int32_t size = stat_list_size(list);
    if (size <= 0) return CALC_ERR_NO_DATA;
    LstatWork data;
    if (!data.take(static_cast<size_t>(size))) return CALC_ERR_MEMORY;
    const CalcValue data_list = lstat_list_over(data.handle(), static_cast<size_t>(size));
    BcdNumber r_mean{}, r_sum{}, r_sx{}, r_n{}, r_sum2{}, r_sigma{};
    int ok = 0;
    if (freq == 0) {
        for (int32_t i = 0; i < size; ++i) {
            if (const uint16_t code = stat_list_element_read(i + 1, data[i], list)) return code;
        }
        // The override lasts to the end of this branch, so the statistics run with exact results
        // off.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        BcdNumber pop_var{}, sample_var{};
        ok = lstat_mean_sd(r_mean, r_sum, r_sx, data_list, r_n, r_sum2, r_sigma, pop_var,
                           sample_var);
    } else {
        if (stat_list_size(freq) != size) return CALC_ERR_DIMENSION;
        LstatWork weights;
        if (!weights.take(static_cast<size_t>(size))) return CALC_ERR_MEMORY;
        for (int32_t i = 0; i < size; ++i) {
            if (const uint16_t code = stat_list_element_read(i + 1, data[i], list)) return code;
            if (const uint16_t code = stat_list_element_read(i + 1, weights[i], freq)) {
                return code;
            }
            // Each weight is checked as it is read, so a negative or fractional frequency stops
            // the work before the statistics start. Zero is accepted.
            if (const uint16_t code = stest_check_nonneg_int(weights[i])) return code;
        }
        ok = lstat_list_variance_call(lstat_list_over(weights.handle(), static_cast<size_t>(size)),
                                      r_sum, r_n, r_mean, data_list, r_sum2, r_sigma, r_sx);
    }
    if (ok == 0) return lstat_code(r_n);
    mean = r_mean;
    sx = r_sx;
    n = r_n;
    // Mean and n are already stored when this code is answered. A list holding only 5 therefore
    // gives mean 5 and n 1 and still answers 79, so a caller that needs no deviation can use them.
    return lstat_code(r_sx);
}

int stest_operand_stats(BcdNumber& sx, BcdNumber& n, BcdNumber& status, const CalcValue& data,
                        const CalcValue& freq, BcdNumber& mean) {
    // A frequency argument of another kind is not an error; it selects the unweighted routine.
    const bool with_freq = value_kind(freq) == VALUE_KIND_LIST;
    if (with_freq) {
        const BcdNumber* f = value_elements(freq);
        const size_t count = value_element_count(freq);
        for (size_t i = 0; f != nullptr && i < count; ++i) {
            if (const uint16_t code = stest_check_nonneg_int(f[i])) {
                status = lstat_error(code);
                return 0;
            }
        }
    }
    BcdNumber r_mean{}, r_sum{}, r_sx{}, r_n{}, r_sum2{}, r_sigma{}, pop_var{}, sample_var{};
    int ok = 0;
    {
        // The inner block limits the override to the statistics call, so the flag is restored
        // before the result is examined.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        ok = with_freq ? lstat_list_variance(freq, r_sum2, data, r_n, r_mean, r_sum, r_sigma,
                                             pop_var, r_sx, sample_var)
                       : lstat_mean_sd(r_mean, r_sum, r_sx, data, r_n, r_sum2, r_sigma, pop_var,
                                       sample_var);
    }
    if (ok == 0) {
        status = lstat_error(lstat_code(r_sx));
        return 0;
    }
    // An error left in sx is handed on with answer 1, so the caller must look at sx before
    // calculating with it.
    mean = r_mean;
    sx = r_sx;
    n = r_n;
    return 1;
}
