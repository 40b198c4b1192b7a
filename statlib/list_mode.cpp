// The mode (sorting, folding equal values' frequencies, sorting the frequencies) and the normal
// probability scores (a sorted copy and the normal quantile of each plotting position).
#include "statlib/list_mode.h"

#include <array>

#include "number/number_dispatch.h"
#include "statlib/list_sort.h"
#include "value/list_stats.h"
#include "statlib/lstat_support.h"
#include "statlib/stat_lists.h"
#include "storage/list_items.h"

namespace {

// The list number of "0LIST0" and the name code of the temporary "STAT" lists.
constexpr int LIST_ANS = 0;

// The smallest finite number: the frequency of a slot folded into its neighbour.
BcdNumber merge_marker() {
    return cn_from_text("-9.99999999999999E+99");
}

// A list by code and number as a value in a temporary block (the caller frees it); 77 when it
// is missing or empty, 4 without a block.
uint16_t fetch(int code, int number, CalcValue& list) {
    // A data list numbered from 100 on is a temporary list (statlib/stat_lists.h): the
    // Spreadsheet's hidden copies of its ranges among them.
    if (code == ITEM_LIST_CODE_CURRENT_FILE && number >= STAT_LIST_TEMP_BASE &&
        !stat_list_item(number, code, number)) {
        return CALC_ERR_NO_DATA;
    }
    uint16_t count = 0;
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    const ItemCopyResult r = item_list_copy_to_block(code, number, count, complex, handle);
    if (r == ITEM_NO_BLOCK) return CALC_ERR_MEMORY;
    if (r != ITEM_COPIED || count == 0) return CALC_ERR_NO_DATA;
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex ? VALUE_MARK_COMPLEX : 0));
    ref.count = count;
    ref.handle = handle;
    list = CalcValue{};
    value_set_ref(list, ref);
    return 0;
}

// Frees the block of a fetched list on every way out.
struct Fetched {
    CalcValue v{};
    ~Fetched() {
        if (value_kind(v) == VALUE_KIND_LIST) mcs_block_free(value_ref(v).handle);
    }
};

// Stores n numbers as the list (code, number), replacing it. 0 or 4.
uint16_t store(int code, int number, const BcdNumber* values, size_t n) {
    CalcValue list{};
    if (!lstat_new_list(values, n, list)) return CALC_ERR_MEMORY;
    return item_list_from_block(list, code, number) == 0 ? 0 : CALC_ERR_MEMORY;
}

const std::array<const char*, 11>& quantile_coefficients() {
    static const std::array<const char*, 11> b = {
        "1.570796288",     "3.706987906E-2",  "-8.364353589E-4", "-2.250947176E-4",
        "6.841218299E-6",  "5.824238515E-6",  "-1.04527497E-6",  "8.360937017E-8",
        "-3.231081277E-9", "3.657763036E-11", "6.936233982E-13"};
    return b;
}

}  // namespace

uint16_t lstat_mode(CalcValue& record, int data_list, int freq_list) {
    const auto fail = [&record](uint16_t code) {
        lstat_fail(record, code);
        return code;
    };
    lstat_arm_break();
    Fetched data;
    Fetched freq;
    uint16_t code = fetch(ITEM_LIST_CODE_CURRENT_FILE, data_list, data.v);
    if (code != 0) return fail(code);
    if (lstat_is_complex_list(data.v)) return fail(CALC_ERR_COMPLEX_IN_LIST);
    const size_t n = lstat_count(data.v);
    if (freq_list != 0) {
        code = fetch(ITEM_LIST_CODE_CURRENT_FILE, freq_list, freq.v);
        if (code != 0) return fail(code);
        if (lstat_is_complex_list(freq.v)) return fail(CALC_ERR_COMPLEX_IN_LIST);
        if (lstat_count(freq.v) != n) return fail(CALC_ERR_DIMENSION);
        BcdNumber total{};
        if (lstat_list_sum_real(total, freq.v) == 0) return fail(lstat_code(total));
        if (cn_is_zero(total)) return fail(CALC_ERR_NOT_ENOUGH_ELEMENTS);
    }
    LstatWork f;
    LstatWork d;
    if (!f.take(n)) return fail(CALC_ERR_MEMORY);
    const BcdNumber* fs = freq_list != 0 ? lstat_elements(freq.v) : nullptr;
    for (size_t i = 0; i < n; ++i) f[i] = fs != nullptr ? fs[i] : cn_from_int(1);
    if (lstat_break()) return fail(CALC_ERR_BREAK);
    if (!d.take(n)) return fail(CALC_ERR_MEMORY);
    const BcdNumber* xs = lstat_elements(data.v);
    for (size_t i = 0; i < n; ++i) d[i] = xs[i];
    if (lstat_break()) return fail(CALC_ERR_BREAK);
    const int32_t count = static_cast<int32_t>(n);
    if (lstat_heap_sort_asc2(count, d.data(), f.data()) != 0) return fail(CALC_ERR_BREAK);
    // From the end, so that a run of equal values collects its whole frequency in its first slot.
    for (size_t k = n - 1; k >= 1; --k) {
        if (cn_rel(lstat_to_decimal(d[k - 1]), NUMOP_EQ, lstat_to_decimal(d[k])) == 1) {
            f[k - 1] = cn_add(f[k], f[k - 1]);
            if (number_is_error(f[k - 1])) return lstat_code(f[k - 1]);
            f[k] = merge_marker();
        }
    }
    if (lstat_break()) return fail(CALC_ERR_BREAK);
    if (lstat_heap_sort_desc2(count, f.data(), d.data()) != 0) return fail(CALC_ERR_BREAK);
    record = cv_of(f[0]);
    int32_t m = 1;
    const BcdNumber top = lstat_to_decimal(f[0]);
    while (m < count && cn_rel(lstat_to_decimal(f[static_cast<size_t>(m)]), NUMOP_EQ, top) == 1) {
        ++m;
    }
    if (lstat_break()) return fail(CALC_ERR_BREAK);
    if (lstat_heap_sort_asc(m, d.data()) != 0) return fail(CALC_ERR_BREAK);
    record = cv_of(f[0]);
    f.release();
    code = store(ITEM_LIST_CODE_CURRENT_FILE, LIST_ANS, d.data(), static_cast<size_t>(m));
    if (code != 0) return fail(code);
    if (lstat_break()) return fail(CALC_ERR_BREAK);
    return 0;
}

uint16_t lstat_plot_position(BcdNumber& out, int32_t n, int32_t i) {
    if (lstat_break()) return 1;
    out = cn_div(cn_from_int(2 * i - 1), cn_from_int(2 * n));
    return lstat_code(out);
}

int lstat_normal_quantile_series(const BcdNumber& q, const BcdNumber& p, BcdNumber& out) {
    if (lstat_break()) return 1;
    BcdNumber t = cn_mul(q, p);
    t = cn_add(t, t);
    t = cn_add(t, t);
    const BcdNumber y = cn_negate(lstat_ln(t));
    const auto& b = quantile_coefficients();
    BcdNumber s = cn_mul(cn_from_text(b[10]), y);
    for (int k = 9; k >= 0; --k) s = cn_mul(cn_add(s, cn_from_text(b[static_cast<size_t>(k)])), y);
    BcdNumber z = lstat_sqrt(s);
    if (cn_rel(cn_from_text("0.5"), NUMOP_GT, q) != 1) z = cn_negate(z);
    out = z;
    return 0;
}

uint16_t lstat_normal_quantile(BcdNumber& out, const BcdNumber& p) {
    if (number_is_error(p)) {
        out = p;
        return lstat_code(p);
    }
    if (cn_rel(p, NUMOP_LT, cn_zero()) != 0 || cn_rel(p, NUMOP_GT, cn_from_int(1)) != 0) {
        out = lstat_error(CALC_ERR_MATH);
        return CALC_ERR_MATH;
    }
    const BcdNumber q = cn_sub(cn_from_int(1), p);
    if (lstat_normal_quantile_series(q, p, out) != 0) {
        out = lstat_error(CALC_ERR_BREAK);
        return CALC_ERR_BREAK;
    }
    return lstat_code(out);
}

uint16_t lstat_normal_scores(int work_list, int data_list, int score_list) {
    lstat_arm_break();
    Fetched data;
    if (fetch(ITEM_LIST_CODE_CURRENT_FILE, data_list, data.v) != 0 ||
        lstat_is_complex_list(data.v)) {
        return CALC_ERR_COMPLEX_IN_LIST;
    }
    const size_t n = lstat_count(data.v);
    LstatWork sorted;
    LstatWork scores;
    if (!sorted.take(n) || !scores.take(n)) return CALC_ERR_MEMORY;
    const BcdNumber* xs = lstat_elements(data.v);
    for (size_t i = 0; i < n; ++i) {
        sorted[i] = xs[i];
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    const int32_t count = static_cast<int32_t>(n);
    if (lstat_heap_sort_asc(count, sorted.data()) != 0) return CALC_ERR_BREAK;
    uint16_t code = store(ITEM_LIST_CODE_STAT, work_list, sorted.data(), n);
    if (code != 0) return code;
    for (int32_t i = 1; i <= count; ++i) {
        BcdNumber p{};
        code = lstat_plot_position(p, count, i);
        if (code == 0) code = lstat_normal_quantile(scores[static_cast<size_t>(i - 1)], p);
        if (code != 0) return code;
        if (lstat_break()) return CALC_ERR_BREAK;
    }
    return store(ITEM_LIST_CODE_STAT, score_list, scores.data(), n);
}
