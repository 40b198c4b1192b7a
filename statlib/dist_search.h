// The inverse search of the continuous distributions (Student t, chi-square, F): x with
// P(X > x) = area, found by bracketing upward from 10 in steps of ten and bisecting. Internal
// to statlib; the families hand in their upper-tail probability.
#pragma once

#include <cstdint>

#include "base/busy.h"
#include "number/number_forms.h"
#include "value/dist/dist_work.h"

constexpr int DIST_BISECTION_PASSES = 100;

// tail(x, p) writes P(X > x) into p and answers 0 or an error code. The bracket starts at 10 and
// grows tenfold while P(x) is still above the area (a P of exactly 0 halves x once first); an
// exact hit is the answer. Then bisection until the replaced bound no longer changes at 15
// digits. Answers 0 with out = x; the tail's code; 3 when no bracket is found below 1E+100 or
// the bisection needs more than 101 passes; 1 for AC/ON. out holds the error value on failure.
template <typename Tail>
uint16_t dist_upper_tail_search(const BcdWorkNumber& area, Tail tail, BcdWorkNumber& out) {
    const BcdWorkNumber half = work_num("0.5");
    const BcdWorkNumber ten = work_int(10);
    const BcdWorkNumber top = work_num("1E100");
    BcdWorkNumber lo = work_int(0);
    BcdWorkNumber x = ten;
    BcdWorkNumber p;
    auto probe = [&](const BcdWorkNumber& at) -> uint16_t {
        const uint16_t code = tail(at, p);
        if (code != 0) number_make_error(code, out);
        return code;
    };
    bool bracketed = false;
    while (work_lt(x, top)) {
        if (const uint16_t code = probe(x)) return code;
        if (work_is_zero(p)) {
            x = work_mul(x, half);
            if (const uint16_t code = probe(x)) return code;
        }
        const int sign = number_b_sign_test(work_b_sub(p, area));
        if (sign == CMP_EQUAL) {
            out = x;
            return CALC_OK;
        }
        if (sign == CMP_LESS) {
            bracketed = true;
            break;
        }
        lo = x;
        x = work_mul(x, ten);
    }
    if (!bracketed) return number_make_error(CALC_ERR_MATH, out);

    BcdWorkNumber hi = x;
    for (int pass = 0;; ++pass) {
        if (pass > DIST_BISECTION_PASSES) return number_make_error(CALC_ERR_MATH, out);
        if (busy_tick_check_break() != 0) return number_make_error(CALC_ERR_BREAK, out);
        const BcdWorkNumber m = work_mul(work_add(lo, hi), half);
        if (const uint16_t code = probe(m)) return code;
        BcdWorkNumber& replaced = work_gt(p, area) ? lo : hi;
        if (work_eq(replaced, m)) {
            out = m;
            return CALC_OK;
        }
        replaced = m;
    }
}
