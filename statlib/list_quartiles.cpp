// Quartiles and medians on sorted work copies (the heap sorts), with the two frequency paths:
// whole counts walked as integers, real weights walked as exact fractions where the numbers
// allow it.
#include "statlib/list_quartiles.h"

#include <array>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/list_sort.h"
#include "statlib/lstat_support.h"
#include "value/list_stats.h"
#include "value/value_tests.h"

namespace {

constexpr size_t LIST_MAX = 999;
// The largest count that fits the two bytes record_whole writes. A list with a frequency of 70000
// is therefore treated as real weights.
constexpr int32_t WHOLE_FREQUENCY_MAX = 65535;
constexpr int32_t WEIGHT_EXPONENT_LIMIT = 9;
constexpr uint8_t Q1Q3_ON_DATA = 1;

bool on_data() {
    // A setting other than this one selects the averaging rule.
    return system_state.q1q3_type == Q1Q3_ON_DATA;
}

// An error number goes into out like a result, and the return value is derived from it, so the
// walks can report a failure simply by returning lstat_error(code).
int answer(CalcValue& out, const BcdNumber& r) {
    out = cv_of(r);
    return number_is_error(r) ? 0 : 1;
}

int fail(CalcValue& out, uint16_t code) {
    return lstat_fail(out, code);
}

// (a + b) / 2 without its round-off tail.
BcdNumber mean_of_two(const BcdNumber& a, const BcdNumber& b) {
    return cn_clean(cn_div(cn_add(a, b), cn_from_int(2)));
}

// The same with the plain addition (NumOp 0) of the weighted walks.
BcdNumber mean_of_two_plain(const BcdNumber& a, const BcdNumber& b) {
    return cn_clean(cn_div(cn_op(a, NUMOP_ADD, b), cn_from_int(2)));
}

// The whole number 1..65535 of a frequency, or 0 when it is none.
int32_t whole_frequency(const BcdNumber& f) {
    // A frequency of zero also yields 0, so callers that accept zeros test for them before
    // calling.
    if (number_is_error(f) || value_is_integer(f) == 0) return 0;
    if ((f.bytes[0] & VALUE_MARK_COMPLEX) != 0) return 0;
    BcdWorkNumber w;
    number_to_work_a(f, w);
    int32_t n = 0;
    if (number_to_int32(w, n) != 0 || n < 1 || n > WHOLE_FREQUENCY_MAX) return 0;
    return n;
}

// n has to lie in 0..65535. 300 is stored as 1 and 44, since 1 * 256 + 44 = 300. Afterwards the
// copy is a carrier for its count and is no longer fit for arithmetic.
void record_whole(BcdNumber& copy, int32_t n) {
    copy.bytes[7] = static_cast<uint8_t>(n >> 8);
    copy.bytes[8] = static_cast<uint8_t>(n);
}

// Quartile q (1 or 3) of sorted x[0..n-1] without frequencies.
BcdNumber plain_quartile(const BcdNumber* x, int32_t n, int q) {
    // With up to three elements a half holds at most one, so the quartiles are the two ends; n = 1
    // gives the same element for both.
    if (n <= 3) return q == 1 ? x[0] : x[n - 1];
    const int32_t h = n / 2;
    const int32_t k = h / 2;
    const bool h_odd = h % 2 != 0;
    const bool n_odd = n % 2 != 0;
    if (q == 1) {
        // A half of odd length has a middle element of its own: n = 10 gives h = 5 and k = 2, the
        // third value.
        if (h_odd) return x[k];
        if (!on_data()) return mean_of_two(x[k - 1], x[k]);
        // OnData takes one existing value: n = 9 gives x[2], the third, and n = 8 gives x[1], the
        // second.
        return n_odd ? x[k] : x[k - 1];
    }
    // f is the 1-based position of Q3, or of the lower of the two values around it. n = 8 gives 4
    // + 2 = 6, so Std averages the 6th and 7th values. An odd n adds 1 to step over the middle
    // element, and an odd half adds 1 to reach its middle: n = 10 gives 5 + 2 + 1 = 8.
    const int32_t f = h + k + (n_odd ? 1 : 0) + (h_odd ? 1 : 0);
    if (h_odd || on_data()) return x[f - 1];
    return mean_of_two(x[f - 1], x[f]);
}

int quartile(const CalcValue& data, CalcValue& out, int q) {
    lstat_arm_break();
    if (lstat_is_error(data)) return fail(out, value_error_code(data));
    if (value_kind(data) != VALUE_KIND_LIST) return fail(out, CALC_ERR_NOT_LIST);
    if (lstat_is_complex_list(data)) return fail(out, CALC_ERR_COMPLEX_IN_LIST);
    const size_t n = lstat_count(data);
    // plain_quartile reads x[0] without testing n, so an empty list has to be refused here.
    if (n == 0 || n > LIST_MAX) return fail(out, CALC_ERR_DIMENSION);
    const BcdNumber* elements = lstat_elements(data);
    LstatWork x;
    if (elements == nullptr || !x.take(n)) return fail(out, CALC_ERR_MEMORY);
    // The sort rearranges its array in place, so it gets a copy and the caller's list keeps its
    // order.
    for (size_t i = 0; i < n; ++i) x[i] = elements[i];
    if (lstat_break()) return fail(out, CALC_ERR_BREAK);
    if (lstat_heap_sort_asc(static_cast<int32_t>(n), x.data()) != 0) {
        return fail(out, CALC_ERR_BREAK);
    }
    if (lstat_break()) return fail(out, CALC_ERR_BREAK);
    return answer(out, plain_quartile(x.data(), static_cast<int32_t>(n), q));
}

// The weighted walk (weights summing to 1) over sorted pairs.
BcdNumber weighted_quartile(const BcdNumber* x, const BcdNumber* w, size_t m, int q) {
    if (m == 1) return x[0];
    // The target is a quarter or three quarters of the total weight 1; c is the weight passed so
    // far.
    const BcdNumber t = cn_div(cn_from_int(q), cn_from_int(4));
    BcdNumber c = cn_zero();
    for (size_t i = 0; i < m; ++i) {
        c = cn_op(c, NUMOP_ADD, w[i]);
        const int below = cn_rel(t, NUMOP_LT, c);
        // A negative relation means the two numbers could not be compared, which ends the walk
        // instead of counting as "not below".
        if (below < 0) return lstat_error(CALC_ERR_MATH);
        if (below == 1) return x[i];
        // Meeting the target exactly puts the quartile between two values. Weights 1/4 and 3/4
        // with q = 1 meet it at i = 0, so Std averages x[0] and x[1]; weights 1/2 and 1/2 pass it
        // there and give x[0] alone.
        if (cn_rel(t, NUMOP_EQ, c) == 1) {
            if (on_data()) return x[i];
            if (i + 1 < m) return mean_of_two_plain(x[i], x[i + 1]);
        }
    }
    return lstat_error(CALC_ERR_DIMENSION);
}

// The integer walk over pairs sorted ascending (Q1) or descending (Q3) with whole counts
// totalling s.
BcdNumber integer_quartile(const BcdNumber* x, const BcdNumber* w, size_t m, int64_t s, int q,
                           bool& broke) {
    if (s == 1) return x[0];
    // h is the number of positions in one half, without the middle one when s is odd. Q3 arrives
    // in descending order, so the same count from the front serves both quartiles.
    const int64_t h = s / 2;
    int64_t c = 0;
    const auto next = [&](size_t i) { return i + 1 < m ? x[i + 1] : x[i]; };
    for (size_t i = 0; i < m; ++i) {
        c += lstat_freq_recorded(w[i]);
        if (h % 2 != 0) {
            // An odd half has one middle position. s = 10 gives h = 5 and position 3: with counts
            // 2, 4, 4 the sum c goes 2, 6, so the second value is returned.
            if (c >= (h + 1) / 2) return x[i];
        } else {
            const int64_t t = h / 2;
            if (c > t) return x[i];
            if (c == t) {
                if (!on_data()) return mean_of_two(x[i], next(i));
                // OnData with s = 8 wants the 2nd value for Q1, which is pair i, but the 6th for
                // Q3, which is third from the top and so in the next pair. With s = 9 both
                // quartiles are third from their end, so both move on.
                if (q == 1 && s % 2 == 0) return x[i];
                return next(i);
            }
        }
        if (lstat_break()) {
            broke = true;
            return lstat_error(CALC_ERR_BREAK);
        }
    }
    return x[m - 1];
}

int quartile_freq(const CalcValue& freq, const CalcValue& data, CalcValue& out, int q) {
    lstat_arm_break();
    BcdNumber s;
    // On failure s holds the error number, which answer passes on as the result.
    if (lstat_freq_sum_check(data, s, freq) == 0) return answer(out, s);
    const size_t n = lstat_count(data);
    const BcdNumber* xs = lstat_elements(data);
    const BcdNumber* fs = lstat_elements(freq);
    LstatWork values;
    LstatWork weights;
    if (xs == nullptr || fs == nullptr || !values.take(n)) return fail(out, CALC_ERR_MEMORY);
    int32_t cls = 0;
    BcdNumber total;
    // values is just scratch space for the copies here and is refilled below; the class is what
    // the rest of the method needs. A list of zeros is refused at this point, before the division
    // by s.
    const uint16_t code = lstat_freq_check(cls, n, fs, values.data(), total);
    if (code != 0) return fail(out, code);
    if (!weights.take(n)) return fail(out, CALC_ERR_MEMORY);
    const bool whole = cls != LSTAT_FREQ_WEIGHTED;
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
        if (number_sign_stored(fs[i]) == CMP_LESS) return fail(out, CALC_ERR_DOMAIN);
        if (number_sign_stored(fs[i]) != CMP_EQUAL) {
            BcdNumber w = fs[i];
            if (whole) {
                // The check has already accepted this frequency as whole, so the recorded number
                // is 1..65535.
                record_whole(w, whole_frequency(fs[i]));
            } else {
                // Dividing by the sum makes the weights add up to 1, the scale weighted_quartile
                // works on.
                w = cn_div(fs[i], s);
            }
            weights[m] = w;
            // Pairs with frequency zero are dropped, so the neighbour used in an average is a
            // value that really occurs.
            values[m] = xs[i];
            ++m;
        }
        if (lstat_break()) return fail(out, CALC_ERR_BREAK);
    }
    if (m == 0) return fail(out, CALC_ERR_NOT_ENOUGH_ELEMENTS);
    if (lstat_break()) return fail(out, CALC_ERR_BREAK);
    const int32_t mm = static_cast<int32_t>(m);
    // integer_quartile counts from the front, so Q3 needs the largest values first. The weighted
    // walk moves its target to 3/4 instead and stays ascending.
    const int sorted = (whole && q == 3) ? lstat_heap_sort_desc2(mm, values.data(), weights.data())
                                         : lstat_heap_sort_asc2(mm, values.data(), weights.data());
    if (sorted != 0) return fail(out, CALC_ERR_BREAK);
    if (!whole) return answer(out, weighted_quartile(values.data(), weights.data(), m, q));
    bool broke = false;
    const BcdNumber r = integer_quartile(values.data(), weights.data(), m, cls, q, broke);
    return answer(out, r);
}

}  // namespace

// The result has meaning for a copy that record_whole has filled, as happens for nonzero
// frequencies of a whole class.
int32_t lstat_freq_recorded(const BcdNumber& copy) {
    return (static_cast<int32_t>(copy.bytes[7]) << 8) | copy.bytes[8];
}

uint16_t lstat_freq_check(int32_t& cls, size_t count, const BcdNumber* freqs, BcdNumber* copies,
                          BcdNumber& total) {
    if (count == 0) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
    int64_t whole_total = 0;
    bool whole = true;
    // The first pass tries the whole class and stops at the first frequency that is neither zero
    // nor whole. Errors and negative numbers stop it too; the second pass then finds their code.
    // {0.5, 2, 1} stops at once, and the second pass sums it to 3.5.
    for (size_t i = 0; i < count && whole; ++i) {
        if (lstat_break()) return CALC_ERR_BREAK;
        const BcdNumber f = freqs[i];
        if (!number_is_error(f) && number_sign_stored(f) == CMP_EQUAL) {
            copies[i] = f;
            continue;
        }
        const int32_t k = whole_frequency(f);
        if (k == 0) {
            whole = false;
            break;
        }
        copies[i] = f;
        record_whole(copies[i], k);
        whole_total += k;
    }
    if (whole) {
        cls = static_cast<int32_t>(whole_total);
        total = cn_from_int(cls);
        if (whole_total == 0) return CALC_ERR_NOT_ENOUGH_ELEMENTS;
        return 0;
    }
    cls = LSTAT_FREQ_WEIGHTED;
    BcdNumber s = cn_zero();
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        if (lstat_break()) return CALC_ERR_BREAK;
        const BcdNumber f = freqs[i];
        if (number_is_error(f)) return lstat_code(f);
        if ((f.bytes[0] & VALUE_MARK_COMPLEX) != 0) return CALC_ERR_COMPLEX_IN_LIST;
        const CmpCode sign = number_sign_stored(f);
        copies[i] = f;
        if (sign == CMP_EQUAL) continue;
        if (sign == CMP_LESS) return CALC_ERR_DOMAIN;
        // The exponent is read from the decimal form, as the frequency may be stored in an exact
        // form. Zero weights were skipped above and are not held to this range.
        const int32_t exponent = number_exponent_stored(lstat_to_decimal(f));
        if (exponent < -WEIGHT_EXPONENT_LIMIT || exponent > WEIGHT_EXPONENT_LIMIT) {
            return CALC_ERR_MATH;
        }
        s = cn_op(s, NUMOP_ADD, f);
        any = true;
    }
    total = s;
    return any ? 0 : CALC_ERR_NOT_ENOUGH_ELEMENTS;
}

int lstat_freq_sum_check(const CalcValue& data, BcdNumber& total, const CalcValue& freq) {
    for (const CalcValue* v : {&data, &freq}) {
        // The comma expression stores the error number in total and then returns 0. data goes
        // through its three tests before freq, so its error is the one reported when both are bad.
        if (lstat_is_error(*v)) return total = lstat_error(value_error_code(*v)), 0;
        if (value_kind(*v) != VALUE_KIND_LIST) return total = lstat_error(CALC_ERR_NOT_LIST), 0;
        if (lstat_is_complex_list(*v)) return total = lstat_error(CALC_ERR_COMPLEX_IN_LIST), 0;
    }
    const size_t n = lstat_count(data);
    if (n != lstat_count(freq) || n == 0) return total = lstat_error(CALC_ERR_DIMENSION), 0;
    const BcdNumber* f = lstat_elements(freq);
    if (f == nullptr) return total = lstat_error(CALC_ERR_MEMORY), 0;
    BcdNumber s = cn_zero();
    for (size_t i = 0; i < n; ++i) {
        if (cn_rel(f[i], NUMOP_LT, cn_zero()) == 1) {
            return total = lstat_error(CALC_ERR_DOMAIN), 0;
        }
        s = cn_add(s, f[i]);
    }
    total = s;
    // The sum can itself be an error number, so it is tested before success is reported.
    return number_is_error(s) ? 0 : 1;
}

int lstat_list_q1(const CalcValue& data, CalcValue& out) {
    return quartile(data, out, 1);
}

int lstat_list_q3(const CalcValue& data, CalcValue& out) {
    return quartile(data, out, 3);
}

int lstat_list_q1_freq(const CalcValue& freq, const CalcValue& data, CalcValue& out) {
    return quartile_freq(freq, data, out, 1);
}

int lstat_list_q3_freq(const CalcValue& freq, const CalcValue& data, CalcValue& out) {
    return quartile_freq(freq, data, out, 3);
}

int lstat_list_median(const CalcValue& data, CalcValue& out) {
    const CalcValue list = data;
    CalcValue count{};
    if (lstat_list_count_value(count, list) == 0) {
        out = count;
        return 0;
    }
    const size_t n = lstat_count(list);
    const BcdNumber* elements = lstat_elements(list);
    LstatWork x;
    if (elements == nullptr || !x.take(n)) return fail(out, CALC_ERR_MEMORY);
    for (size_t i = 0; i < n; ++i) x[i] = elements[i];
    if (lstat_heap_sort_asc(static_cast<int32_t>(n), x.data()) != 0) {
        return fail(out, CALC_ERR_BREAK);
    }
    // n = 5 takes x[2]; n = 4 averages x[1] and x[2].
    const BcdNumber m = n % 2 != 0 ? x[n / 2] : mean_of_two(x[n / 2 - 1], x[n / 2]);
    return answer(out, m);
}

namespace {

// The median of sorted pairs weighted by their frequencies with total s: the walk runs on the
// weights scaled by the denominator of s, so that half the total is met exactly when it can be.
BcdNumber weighted_median(const BcdNumber* x, const BcdNumber* w, size_t m, const BcdNumber& s) {
    // Scaling the total and the weights by the same positive k leaves the sign of r unchanged, so
    // k need not be a denominator: when s is no fraction, k simply stays s.
    BcdNumber k = lstat_to_exact(s);
    if (value_is_fraction(k) != 0) {
        std::array<BcdNumber, 3> parts{};
        static_cast<void>(value_fraction_split(k, parts));
        k = parts[2];
    }
    // r starts at half the scaled total. Weights 1/2 and 1 give s = 3/2, k = 2 and r = 3/2;
    // subtracting 1 and then 2 leaves -3/2, so x[1] is the median.
    BcdNumber r = cn_div(cn_mul(s, k), cn_from_int(2));
    size_t i = 0;
    for (; i < m; ++i) {
        r = cn_sub(r, cn_mul(w[i], k));
        if (number_is_error(r)) return r;
        if (cn_rel(r, NUMOP_LE, cn_zero()) == 1) break;
    }
    if (i >= m) return x[m - 1];
    // Below zero, the halfway point lies inside pair i. Exactly zero puts it on the border to the
    // next pair, and the two values are averaged.
    if (cn_rel(r, NUMOP_LT, cn_zero()) == 1 || i + 1 >= m) return x[i];
    return mean_of_two_plain(x[i], x[i + 1]);
}

BcdNumber integer_median(const BcdNumber* x, const BcdNumber* w, size_t m, int64_t total) {
    int64_t r = total / 2;
    size_t i = 0;
    for (; i < m; ++i) {
        r -= lstat_freq_recorded(w[i]);
        if (r <= 0) break;
    }
    if (i >= m) return x[m - 1];
    if (r < 0 || i + 1 >= m) return x[i];
    // r = 0 means that pair i ends at position total / 2. For counts 2, 3 the total is 5 and the
    // median is the 3rd value, x[1]; for counts 2, 2 it is the mean of the 2nd and 3rd.
    if (total % 2 != 0) return x[i + 1];
    return cn_clean(cn_div(cn_add(x[i], x[i + 1]), cn_from_int(2)));
}

}  // namespace

int lstat_list_median_freq(const CalcValue& data, CalcValue& out, const CalcValue& freq) {
    const CalcValue values = data;
    const CalcValue weights = freq;
    for (const CalcValue* v : {&values, &weights}) {
        if (lstat_is_error(*v)) return fail(out, value_error_code(*v));
        if (value_kind(*v) != VALUE_KIND_LIST) return fail(out, CALC_ERR_NOT_LIST);
    }
    const size_t n = lstat_count(values);
    if (n != lstat_count(weights)) return fail(out, CALC_ERR_DIMENSION);
    if (lstat_is_complex_list(values) || lstat_is_complex_list(weights)) {
        return fail(out, CALC_ERR_COMPLEX_IN_LIST);
    }
    const BcdNumber* xs = lstat_elements(values);
    const BcdNumber* fs = lstat_elements(weights);
    LstatWork x;
    LstatWork w;
    if ((n > 0 && (xs == nullptr || fs == nullptr)) || !x.take(n) || !w.take(n)) {
        return fail(out, CALC_ERR_MEMORY);
    }
    size_t m = 0;
    for (size_t i = 0; i < n; ++i) {
        // Zeros are removed before the check, so an empty remainder reaches it as count 0 and is
        // refused there. Error elements are kept so that the check can report their own code.
        if (!number_is_error(fs[i]) && number_sign_stored(fs[i]) == CMP_EQUAL) continue;
        x[m] = xs[i];
        w[m] = fs[i];
        ++m;
    }
    int32_t cls = 0;
    BcdNumber total;
    // w is both source and destination, so for a whole class it then holds the recorded counts
    // that integer_median reads.
    const uint16_t code = lstat_freq_check(cls, m, w.data(), w.data(), total);
    if (code != 0) return fail(out, code);
    if (lstat_heap_sort_asc2(static_cast<int32_t>(m), x.data(), w.data()) != 0) {
        return fail(out, CALC_ERR_BREAK);
    }
    const BcdNumber r = cls != LSTAT_FREQ_WEIGHTED ? integer_median(x.data(), w.data(), m, cls)
                                                   : weighted_median(x.data(), w.data(), m, total);
    return answer(out, r);
}
