// The blocked integer scan shared by Solve( and SolveN(.
#include "eval/calculus/integer_scan.h"

#include "number/number_utils.h"
#include "value/calc_numbers.h"

namespace {

// Searches a range of integers for an exact root by asking the trier about one integer at a time.
// One function sets the limits, the whole scan walks them in blocks, and the linear and halving
// searches work inside a block. A root or an abort is passed straight up, so the trier is not
// called again after the integer that ended the scan.
constexpr int FIRST_BLOCK = 64;
constexpr int BLOCK = 32;

bool stops(int result) {
    return result == CALC_INT_ROOT || result == CALC_INT_ABORT;
}

// The signs of two differences agree (neither is 0: a zero difference is a root).
bool same_side(const BcdNumber& a, const BcdNumber& b) {
    return cn_is_negative(a) == cn_is_negative(b);
}

}  // namespace

void calc_solve_scan_range(const BcdNumber* upper, const BcdNumber* lower, int& lo, int& hi) {
    constexpr int SCAN_TOP = 300;
    lo = 0;
    hi = SCAN_TOP;
    const auto truncated = [](const BcdNumber* bound, int16_t& n) {
        if (bound == nullptr) return false;
        BcdWorkNumber w;
        number_to_work_a(*bound, w);
        return number_to_int16(w, n) == 0;
    };
    int16_t n = 0;
    // An upper bound of -5 gives hi = -5 with lo = 0; calc_solve_integer_scan answers such an
    // empty range with CALC_INT_FAILED before trying anything.
    if (truncated(upper, n) && n < SCAN_TOP) hi = n;
    if (truncated(lower, n) && n >= 0) lo = n;
}

int calc_solve_scan_integers(CalcIntegerTrier& trier, int a, int b) {
    int result = CALC_INT_FAILED;
    if (a <= b) trier.linear_run();
    for (int n = a; n <= b; ++n) {
        BcdNumber d{};
        result = trier.try_integer(n, d);
        if (stops(result)) return result;
    }
    return result;
}

int calc_solve_bisect_integers(CalcIntegerTrier& trier, int a, int b, const BcdNumber& d0) {
    int outer_low = a;
    int outer_high = b;
    bool frozen = false;
    // mid equals a once the limits are neighbours, which ends the halving. d0 stays a valid
    // reference because a only moves to points on its side.
    for (int mid = a + (b - a) / 2; mid != a; mid = a + (b - a) / 2) {
        BcdNumber d{};
        const int result = trier.try_integer(mid, d);
        if (stops(result)) return result;
        if (result == CALC_INT_FAILED) break;
        // Must come before the limits move: for 64 to 96, with 80 far on d0's side and 88 a
        // candidate, the final scan covers 81 to 95.
        if (result == CALC_INT_CANDIDATE) frozen = true;
        if (same_side(d0, d)) {
            a = mid;
            if (!frozen) outer_low = mid;
        } else {
            b = mid;
            if (!frozen) outer_high = mid;
        }
    }
    return calc_solve_scan_integers(trier, outer_low + 1, outer_high - 1);
}

int calc_solve_integer_scan(CalcIntegerTrier& trier, int lo, int hi) {
    if (lo > hi) return CALC_INT_FAILED;
    trier.scan_begins();
    // The first block: its inside first, then its end.
    int end = lo + FIRST_BLOCK;
    bool last = end >= hi;
    if (last) end = hi;
    int result = calc_solve_scan_integers(trier, lo, end - 1);
    if (stops(result)) return result;
    BcdNumber d_end{};
    int end_result = trier.try_integer(end, d_end);
    if (stops(end_result)) return end_result;
    // Then blocks of 32: the end first, the inside only where a root can lie.
    while (!last) {
        const int previous = end;
        const int previous_result = end_result;
        // Copied because the next try_integer writes into d_end.
        const BcdNumber previous_d = d_end;
        end = previous + BLOCK;
        last = end >= hi;
        // For 0 to 300 the ends are 64, 96, .., 288 and then 300.
        if (last) end = hi;
        end_result = trier.try_integer(end, d_end);
        if (stops(end_result)) return end_result;
        if (previous_result == CALC_INT_FAILED && end_result == CALC_INT_FAILED) continue;
        if (previous_result == CALC_INT_FAR && end_result == CALC_INT_FAR) {
            if (same_side(previous_d, d_end)) continue;
            result = calc_solve_bisect_integers(trier, previous, end, previous_d);
        } else {
            // An end is a candidate, or just one end failed, so signs cannot rule the block out.
            result = calc_solve_scan_integers(trier, previous + 1, end - 1);
        }
        if (stops(result)) return result;
    }
    return CALC_INT_FAILED;
}
