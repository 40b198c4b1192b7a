// The median-median line: points sorted by x, cut into three groups so that a run of equal x
// values is never split (whole frequencies count as repeated points, real frequencies as
// weights with their own cutting rule), the slope from the outer groups' median points and the
// intercept from all three.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "number/number_dispatch.h"
#include "statlib/list_quartiles.h"
#include "statlib/list_sort.h"
#include "statlib/lstat_support.h"
#include "statlib/regression.h"

namespace {

constexpr size_t RESULT_COUNT = 8;
// Sign, exponent and the 15 digits of a stored number; the guard digits follow.
constexpr size_t RUN_COMPARED_BYTES = 9;

// Two values belong to one run when their plain-decimal forms agree in sign, exponent and 15
// digits (a fraction and its 15-digit decimal are the same x).
bool lstat_same_run_value(const BcdNumber& a, const BcdNumber& b) {
    const BcdNumber da = lstat_to_decimal(a);
    const BcdNumber db = lstat_to_decimal(b);
    return std::memcmp(da.bytes, db.bytes, RUN_COMPARED_BYTES) == 0;
}

// A failure of the cutting or median steps: the code, 0 for none.
struct MedmedError {
    uint16_t code = 0;
};

// The sorted points with their weights (counts on the integer path, normalised weights
// otherwise; none without frequencies).
struct Points {
    BcdNumber* x;
    BcdNumber* y;
    BcdNumber* w;                // null without frequencies
    std::vector<int32_t> count;  // whole counts; empty unless integer frequencies
    int32_t n;
};

// The cuts without frequencies: K (first index of group 2) and J (first index of group 3).
uint16_t cut_plain(const Points& p, int32_t& k, int32_t& j) {
    const int32_t n = p.n;
    const int32_t r = n % 3;
    const int32_t l = n / 3 + (r == 2 ? 1 : 0);
    int32_t u = 0, t = 0;
    uint16_t code = lstat_run_start_below(u, l, p.x, 1);
    if (code == 0) code = lstat_run_end_above(l, p.x, t, 1, n);
    if (code != 0) return code;
    const int32_t v = (l - u - 1) - (t - l);
    k = (v < 0 || (v == 0 && r == 2)) ? u + 1 : t;
    int32_t g = 0, h = 0;
    code = lstat_run_start_below(g, n - l, p.x, 0);
    if (code == 0) code = lstat_run_end_above(n - l, p.x, h, 0, n);
    if (code != 0) return code;
    const int32_t i = (n - l - g - 1) - (h - (n - l));
    j = (i < 0 || (i == 0 && r != 2)) ? g + 1 : h;
    return 0;
}

// The examination of a run that straddles a cut with counts: before and after grow by the
// counts of its other equal entries; the run's bounds come back. flag_below and flag_above say
// which end the run may reach (the searches' flags).
uint16_t counted_run(const Points& p, int32_t k, int64_t& before, int64_t& after, int32_t& first,
                     int32_t& last, int32_t flag_below, int32_t flag_above) {
    int32_t below = 0, above = 0;
    uint16_t code =
        lstat_run_start_below_counted(below, k, p.x, p.count.data(), before, flag_below);
    if (code == 0) {
        code = lstat_run_end_above_counted(k, p.x, p.count.data(), after, above, flag_above, p.n);
    }
    first = below + 1;
    last = above - 1;
    return code;
}

uint16_t cut_counted(const Points& p, int32_t& k, int32_t& j) {
    int64_t total_n = 0;
    for (int32_t c : p.count) total_n += c;
    const int64_t r = total_n % 3;
    const int64_t w = total_n / 3 + (r == 2 ? 1 : 0);
    int64_t total = 0;
    int32_t g = 0;
    while (g < p.n && total < w) total += p.count[g++];
    int32_t first = 0, last = 0;
    int64_t before = 0, after = 0;
    if (total == w && (g >= p.n || !lstat_same_run_value(p.x[g], p.x[g - 1]))) {
        k = g;
    } else {
        int32_t at = g;
        if (total == w) {
            after = p.count[g];
        } else {
            at = g - 1;
            before = w + p.count[at] - total;
            after = total - w;
        }
        const uint16_t code = counted_run(p, at, before, after, first, last, 1, 1);
        if (code != 0) return code;
        k = (before < after || (before == after && r == 2)) ? first : last + 1;
    }
    total = 0;
    int32_t l = p.n;
    while (l > 0 && total < w) total += p.count[--l];
    before = after = 0;
    if (total == w && (l == 0 || !lstat_same_run_value(p.x[l], p.x[l - 1]))) {
        j = l;
    } else {
        int32_t at = l;
        if (total == w) {
            at = l - 1;
            before = p.count[at];
        } else {
            after = w + p.count[at] - total;
            before = total - w;
        }
        int64_t b2 = 0, a2 = 0;
        const uint16_t code = counted_run(p, at, b2, a2, first, last, 0, 0);
        if (code != 0) return code;
        before += b2;
        after += a2;
        j = (before < after || (before == after && r != 2)) ? first : last + 1;
    }
    return 0;
}

// d <= e (or d < e when strict) after both are rounded to 15 significant digits.
bool closer_below(const BcdNumber& s, const BcdNumber& prev, const BcdNumber& mark, bool strict) {
    const BcdNumber d = cn_round_digits(cn_sub(s, mark), 15);
    const BcdNumber e = cn_round_digits(cn_sub(mark, prev), 15);
    return cn_rel(d, strict ? NUMOP_LT : NUMOP_LE, e) == 1;
}

uint16_t cut_weighted(const Points& p, int32_t& k, int32_t& j) {
    const BcdNumber third = cn_div(cn_from_int(1), cn_from_int(3));
    const BcdNumber two_thirds = cn_div(cn_from_int(2), cn_from_int(3));
    BcdNumber s = cn_zero();
    int phase = 0;
    k = j = p.n;
    for (int32_t i = 0; i < p.n && phase < 2; ++i) {
        if (lstat_break()) return CALC_ERR_BREAK;
        const BcdNumber prev = s;
        s = cn_add(s, p.w[i]);
        if (phase == 0) {
            if (cn_rel(s, NUMOP_LE, third) == 1) continue;
            const bool in_first = closer_below(s, prev, third, false);
            k = in_first ? i + 1 : i;
            phase = 1;
            if (in_first) continue;
        }
        if (cn_rel(s, NUMOP_LT, two_thirds) == 1) continue;
        j = closer_below(s, prev, two_thirds, true) ? i + 1 : i;
        phase = 2;
    }
    return 0;
}

}  // namespace

BcdNumber lstat_mean_of_pair(const BcdNumber& a, const BcdNumber& b) {
    return cn_mul(cn_add(a, b), cn_from_text("0.5"));
}

uint16_t lstat_run_start_below(int32_t& index, int32_t n, const BcdNumber* values, int32_t flag) {
    for (int32_t j = n - 1; j >= 0; --j) {
        if (lstat_break()) return CALC_ERR_BREAK;
        if (!lstat_same_run_value(values[j], values[n])) {
            index = j;
            return 0;
        }
    }
    if (flag != 1) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    index = -1;
    return 0;
}

uint16_t lstat_run_end_above(int32_t n, const BcdNumber* values, int32_t& index, int32_t flag,
                             int32_t count) {
    for (int32_t i = n + 1; i < count; ++i) {
        if (lstat_break()) return CALC_ERR_BREAK;
        if (!lstat_same_run_value(values[i], values[n])) {
            index = i;
            return 0;
        }
    }
    if (flag == 1) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    index = count;
    return 0;
}

uint16_t lstat_run_start_below_counted(int32_t& index, int32_t n, const BcdNumber* values,
                                       const int32_t* counts, int64_t& total, int32_t flag) {
    const uint16_t code = lstat_run_start_below(index, n, values, flag);
    if (code != 0) return code;
    for (int32_t j = index + 1; j < n; ++j) total += counts[j];
    return 0;
}

uint16_t lstat_run_end_above_counted(int32_t n, const BcdNumber* values, const int32_t* counts,
                                     int64_t& total, int32_t& index, int32_t flag, int32_t count) {
    const uint16_t code = lstat_run_end_above(n, values, index, flag, count);
    if (code != 0) return code;
    for (int32_t i = n + 1; i < index; ++i) total += counts[i];
    return 0;
}

// The median of sorted values[first..end-1]: the middle value or the mean of the middle two.
BcdNumber lstat_run_median(int32_t first, const BcdNumber* values, int32_t end) {
    const int32_t n = end - first;
    const int32_t m = first + n / 2;
    return n % 2 != 0 ? values[m] : lstat_mean_of_pair(values[m - 1], values[m]);
}

// The weighted median of sorted values[first..end-1]: half the weight is used up going
// upwards; a value where it turns negative is the median, exactly zero the mean with the next.
uint16_t lstat_run_median_weighted(const BcdNumber* weights, BcdNumber& out,
                                   const BcdNumber* values, int32_t first, int32_t end) {
    if (end <= first) return CALC_ERR_MEMORY;
    BcdNumber half = cn_zero();
    for (int32_t i = first; i < end; ++i) half = cn_add(half, weights[i]);
    half = cn_mul(cn_from_text("0.5"), half);
    for (int32_t i = first; i < end; ++i) {
        if (lstat_break()) return CALC_ERR_BREAK;
        half = cn_sub(half, weights[i]);
        if (number_is_error(half)) return lstat_code(half);
        if (cn_rel(half, NUMOP_LT, cn_zero()) == 1) {
            out = values[i];
            return 0;
        }
        if (cn_is_zero(half)) {
            out = i + 1 < end ? lstat_mean_of_pair(values[i], values[i + 1]) : values[i];
            return 0;
        }
    }
    out = values[end - 1];
    return 0;
}

namespace {

// The median of one group's values with or without weights.
uint16_t group_median(const BcdNumber* values, const BcdNumber* weights, int32_t first, int32_t end,
                      BcdNumber& out) {
    if (weights == nullptr) {
        if (end <= first) return CALC_ERR_MEMORY;
        out = lstat_run_median(first, values, end);
        return lstat_code(out);
    }
    return lstat_run_median_weighted(weights, out, values, first, end);
}

}  // namespace

int lstat_regression_medmed(CalcValue& out, const CalcValue& x, const CalcValue& y,
                            const CalcValue* freq) {
    lstat_arm_break();
    for (const CalcValue* v : {&x, &y, freq}) {
        if (v == nullptr) continue;
        if (lstat_is_error(*v)) return lstat_fail(out, value_error_code(*v));
        if (value_kind(*v) != VALUE_KIND_LIST) return lstat_fail(out, CALC_ERR_NOT_LIST);
        if (lstat_is_complex_list(*v)) return lstat_fail(out, CALC_ERR_COMPLEX_IN_LIST);
    }
    const size_t count = lstat_count(x);
    if (lstat_count(y) != count || (freq != nullptr && lstat_count(*freq) != count)) {
        return lstat_fail(out, CALC_ERR_DIMENSION);
    }
    if (count < 3) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    const BcdNumber* xs = lstat_elements(x);
    const BcdNumber* ys = lstat_elements(y);
    const BcdNumber* fs = freq != nullptr ? lstat_elements(*freq) : nullptr;
    if (xs == nullptr || ys == nullptr || (freq != nullptr && fs == nullptr)) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    const bool same_list = value_ref(x).handle == value_ref(y).handle;
    LstatWork xw, yw, ww, scratch_v, scratch_w;
    if (!xw.take(count) || !yw.take(count) || !ww.take(count)) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    int32_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        // A frequency whose first stored byte is 0 (zero, or below 1E-90) drops its point.
        if (fs != nullptr && fs[i].bytes[0] == 0) continue;
        xw[n] = xs[i];
        yw[n] = ys[i];
        ww[n] = fs != nullptr ? fs[i] : cn_from_int(1);
        ++n;
    }
    if (n < 3) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    Points p{xw.data(), yw.data(), nullptr, {}, n};
    bool counted = false;
    if (fs != nullptr) {
        int32_t cls = 0;
        BcdNumber total{};
        const uint16_t code =
            lstat_freq_check(cls, static_cast<size_t>(n), ww.data(), ww.data(), total);
        if (code != 0) return lstat_fail(out, code);
        counted = cls != LSTAT_FREQ_WEIGHTED;
        for (int32_t i = 0; i < n; ++i) {
            ww[i] = counted ? cn_from_int(lstat_freq_recorded(ww[i])) : cn_div(ww[i], total);
        }
        p.w = ww.data();
    }
    const int sorted = p.w == nullptr ? (same_list ? lstat_heap_sort_asc(n, xw.data())
                                                   : lstat_heap_sort_asc2(n, xw.data(), yw.data()))
                                      : lstat_heap_sort_asc3(n, xw.data(), yw.data(), ww.data());
    if (sorted != 0) return lstat_fail(out, CALC_ERR_BREAK);
    if (same_list) std::copy(xw.data(), xw.data() + n, yw.data());
    if (counted) {
        for (int32_t i = 0; i < n; ++i) p.count.push_back(value_to_int32(cv_of(ww[i])));
    }
    int32_t k = 0, j = 0;
    const uint16_t cut = p.w == nullptr ? cut_plain(p, k, j)
                         : counted      ? cut_counted(p, k, j)
                                        : cut_weighted(p, k, j);
    if (cut != 0) return lstat_fail(out, cut);
    if (k == j || k == 0 || j == n) return lstat_fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    const std::array<int32_t, 4> bounds = {0, k, j, n};
    std::array<BcdNumber, 3> mx{}, my{};
    if (!scratch_v.take(static_cast<size_t>(n)) || !scratch_w.take(static_cast<size_t>(n))) {
        return lstat_fail(out, CALC_ERR_MEMORY);
    }
    for (size_t g = 0; g < 3; ++g) {
        const int32_t first = bounds[g];
        const int32_t end = bounds[g + 1];
        uint16_t code = group_median(xw.data(), p.w, first, end, mx[g]);
        if (code == 0 && same_list) my[g] = mx[g];
        if (code == 0 && !same_list) {
            const int32_t m = end - first;
            for (int32_t i = 0; i < m; ++i) {
                scratch_v[i] = yw[first + i];
                scratch_w[i] = p.w != nullptr ? p.w[first + i] : cn_from_int(1);
            }
            if (lstat_heap_sort_asc2(m, scratch_v.data(), scratch_w.data()) != 0) {
                code = CALC_ERR_BREAK;
            } else {
                code = group_median(scratch_v.data(), p.w != nullptr ? scratch_w.data() : nullptr,
                                    0, m, my[g]);
            }
        }
        if (code != 0) return lstat_fail(out, code);
    }
    const BcdNumber slope = cn_div(cn_sub(my[2], my[0]), cn_sub(mx[2], mx[0]));
    if (number_is_error(slope)) return lstat_fail(out, lstat_code(slope));
    const BcdNumber a = cn_clean(lstat_to_decimal(slope));
    const BcdNumber px2 = cn_mul(slope, mx[1]);
    BcdNumber b = cn_add(px2, cn_sub(my[0], cn_mul(slope, mx[0])));
    b = cn_sub(cn_div(cn_add(cn_mul(b, cn_from_int(2)), my[1]), cn_from_int(3)), px2);
    b = cn_clean(lstat_to_decimal(b));
    if (number_is_error(a)) return lstat_fail(out, lstat_code(a));
    if (number_is_error(b)) return lstat_fail(out, lstat_code(b));
    const std::array<BcdNumber, RESULT_COUNT> values = {a,     b,     mx[0], my[0],
                                                        mx[1], my[1], mx[2], my[2]};
    CalcValue list{};
    if (!lstat_new_list(values.data(), values.size(), list))
        return lstat_fail(out, CALC_ERR_MEMORY);
    out = list;
    return 1;
}
