// Medians on sorted copies. The weights of the frequency form follow one of two paths: whole
// frequencies are counted as integers; otherwise each frequency is a weight scaled by a common
// factor (the denominator of the total when the total is an exact fraction), so that half the
// total is found by exact subtraction where the numbers allow it.
#include "statlib/list_median.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/list_stats.h"
#include "value/matrix/mat_access.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_tests.h"

namespace {

constexpr int32_t WHOLE_FREQUENCY_MAX = 65535;
constexpr int32_t WEIGHT_EXPONENT_LIMIT = 9;

struct Pair {
    BcdNumber value;
    BcdNumber weight;
    int32_t count;  // the whole frequency on the integer path
};

int fail(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return 0;
}

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

CalcValue value_of(const BcdNumber& n) {
    return mat_number_value(n);
}

bool less(const BcdNumber& a, const BcdNumber& b) {
    return number_sort_compare(a, b) < 0;
}

// (a + b) / 2 with its round-off tail removed.
CalcValue mean_of_two(const BcdNumber& a, const BcdNumber& b) {
    CalcValue two{};
    value_from_small_int(2, two);
    CalcValue sum{};
    value_add_alt(value_of(a), value_of(b), sum, 0);
    value_div(sum, two, sum, 0);
    value_clean_tail(sum, sum);
    return sum;
}

// A work block of count pairs; null (error 4) when none can be had.
Pair* take_pairs(size_t count, McsHandle& handle) {
    handle = mcs_block_alloc(count * sizeof(Pair));
    return handle == MCS_HANDLE_NONE ? nullptr : reinterpret_cast<Pair*>(mcs_handle_data(handle));
}

// The whole number 1..65535 of a frequency, or 0 when it is none.
int32_t whole_frequency(const BcdNumber& f) {
    if (number_is_error(f) || value_is_integer(f) == 0) return 0;
    BcdWorkNumber w;
    number_to_work_a(f, w);
    int32_t n = 0;
    if (number_to_int32(w, n) != 0 || n < 1 || n > WHOLE_FREQUENCY_MAX) return 0;
    return n;
}

// The weighted check of a frequency: 0 or the error code.
uint16_t weight_check(const BcdNumber& f) {
    if (number_is_error(f)) return f.bytes[1];
    if (number_compare_op(mat_zero_number(), f, NUMOP_LT) == RELATION_TRUE) return CALC_ERR_DOMAIN;
    const int32_t exponent = number_exponent_stored(f);
    if (exponent < -WEIGHT_EXPONENT_LIMIT || exponent > WEIGHT_EXPONENT_LIMIT) return CALC_ERR_MATH;
    return 0;
}

// The median of sorted pairs with whole counts totalling n.
CalcValue integer_median(const Pair* pairs, size_t m, int64_t n) {
    int64_t r = n / 2;
    size_t i = 0;
    for (; i < m; ++i) {
        r -= pairs[i].count;
        if (r <= 0) break;
    }
    if (r < 0 || i + 1 >= m) return value_of(pairs[std::min(i, m - 1)].value);
    if (n % 2 != 0) return value_of(pairs[i + 1].value);
    return mean_of_two(pairs[i].value, pairs[i + 1].value);
}

// The median of sorted pairs weighted by their frequencies with the total s.
CalcValue weighted_median(const Pair* pairs, size_t m, const BcdNumber& s) {
    BcdNumber k;
    number_unop_b(s, k, NUMOP_TO_EXACT);
    if (value_is_fraction(k) != 0) {
        std::array<BcdNumber, 3> parts{};
        static_cast<void>(value_fraction_split(k, parts));
        k = parts[2];
    }
    CalcValue two{};
    value_from_small_int(2, two);
    BcdNumber r;
    number_binop_b(s, k, r, NUMOP_MUL);
    number_binop_b(r, value_real_part(two), r, NUMOP_DIV);
    size_t i = 0;
    for (; i < m; ++i) {
        BcdNumber part;
        number_binop_b(pairs[i].weight, k, part, NUMOP_MUL);
        number_binop_b(r, part, r, NUMOP_SUB_ALT);
        if (number_is_error(r)) return value_of(r);
        if (number_compare_op(mat_zero_number(), r, NUMOP_LE) == RELATION_TRUE) break;
    }
    const bool below = number_compare_op(mat_zero_number(), r, NUMOP_LT) == RELATION_TRUE;
    if (below || i + 1 >= m) return value_of(pairs[std::min(i, m - 1)].value);
    return mean_of_two(pairs[i].value, pairs[i + 1].value);
}

}  // namespace

int lstat_list_median(const CalcValue& data, CalcValue& out) {
    const CalcValue list = data;
    CalcValue n{};
    if (lstat_list_count_value(n, list) == 0) {
        out = n;
        return 0;
    }
    MatBlock b;
    if (!mat_open(list, b)) return fail(out, CALC_ERR_MEMORY);
    McsHandle handle = MCS_HANDLE_NONE;
    Pair* pairs = take_pairs(b.count, handle);
    if (pairs == nullptr) return fail(out, CALC_ERR_MEMORY);
    for (size_t i = 0; i < b.count; ++i) pairs[i] = Pair{*mat_real_slot(b, i), {}, 0};
    if (mat_break_requested()) {
        mcs_block_free(handle);
        return fail(out, CALC_ERR_BREAK);
    }
    std::sort(pairs, pairs + b.count,
              [](const Pair& x, const Pair& y) { return less(x.value, y.value); });
    const size_t c = b.count;
    const CalcValue median = c % 2 != 0 ? value_of(pairs[c / 2].value)
                                        : mean_of_two(pairs[c / 2 - 1].value, pairs[c / 2].value);
    mcs_block_free(handle);
    out = median;
    return is_error(median) ? 0 : 1;
}

int lstat_list_median_freq(const CalcValue& data, CalcValue& out, const CalcValue& freq) {
    const CalcValue values = data;
    const CalcValue weights = freq;
    if (is_error(values)) return fail(out, value_error_code(values));
    if (is_error(weights)) return fail(out, value_error_code(weights));
    MatBlock x;
    MatBlock f;
    if (value_kind(values) != VALUE_KIND_LIST || value_kind(weights) != VALUE_KIND_LIST) {
        return fail(out, CALC_ERR_NOT_LIST);
    }
    if (!mat_open(values, x) || !mat_open(weights, f)) return fail(out, CALC_ERR_MEMORY);
    if (x.count != f.count) return fail(out, CALC_ERR_DIMENSION);
    if (x.complex || f.complex) return fail(out, CALC_ERR_COMPLEX_IN_LIST);
    McsHandle handle = MCS_HANDLE_NONE;
    Pair* pairs = take_pairs(std::max<size_t>(x.count, 1), handle);
    if (pairs == nullptr) return fail(out, CALC_ERR_MEMORY);
    size_t m = 0;
    for (size_t i = 0; i < x.count; ++i) {
        const BcdNumber w = *mat_real_slot(f, i);
        if (number_compare_op(mat_zero_number(), w, NUMOP_EQ) == RELATION_TRUE) continue;
        pairs[m++] = Pair{*mat_real_slot(x, i), w, 0};
    }
    // The integer pass, then the weighted pass when a frequency is no whole count.
    uint16_t code = m == 0 ? CALC_ERR_NOT_ENOUGH_ELEMENTS : 0;
    int64_t total = 0;
    bool whole = true;
    for (size_t i = 0; i < m && code == 0 && whole; ++i) {
        if (mat_break_requested()) code = CALC_ERR_BREAK;
        pairs[i].count = whole_frequency(pairs[i].weight);
        whole = pairs[i].count != 0;
        total += pairs[i].count;
    }
    BcdNumber sum = mat_zero_number();
    for (size_t i = 0; i < m && code == 0 && !whole; ++i) {
        if (mat_break_requested()) code = CALC_ERR_BREAK;
        if (code == 0) code = weight_check(pairs[i].weight);
        if (code == 0) number_binop_b(sum, pairs[i].weight, sum, NUMOP_ADD);
    }
    if (code != 0) {
        mcs_block_free(handle);
        return fail(out, code);
    }
    std::sort(pairs, pairs + m,
              [](const Pair& a, const Pair& b) { return less(a.value, b.value); });
    const CalcValue median =
        whole ? integer_median(pairs, m, total) : weighted_median(pairs, m, sum);
    mcs_block_free(handle);
    out = median;
    return is_error(median) ? 0 : 1;
}
