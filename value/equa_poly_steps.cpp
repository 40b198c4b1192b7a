// Reversal, cluster mean, comparison polynomial and root bound of the iterative root finder.
#include "value/equa_poly_steps.h"

#include "value/equa_poly_arith.h"

namespace ea = equa_arith;

// Works on caller-owned coefficient and root lists through the ea arithmetic, in which a failure
// travels as an error value inside a result, so each routine reads its return code off what it
// computed. Reversal copies first and checks afterwards, while the two polynomial routines stop at
// the first failing coefficient.
uint16_t equa_poly_reverse(const CalcValue* in, int count, CalcValue* out) {
    for (int lo = 0, hi = count - 1; lo <= hi; ++lo, --hi) {
        // Both ends are read before either is written, so in and out may be the same list; with an
        // odd count the middle element is written onto itself.
        const CalcValue a = in[lo];
        const CalcValue b = in[hi];
        out[lo] = b;
        out[hi] = a;
    }
    for (int k = 0; k < count; ++k) {
        if (const uint16_t code = ea::error(out[k]); code != 0) return code;
    }
    return 0;
}

uint16_t equa_poly_cluster_mean(const CalcValue* list, int first, int count, CalcValue& mean) {
    CalcValue sum = ea::num(0);
    for (int k = first; k < first + count; ++k) sum = ea::add(sum, list[k]);
    mean = ea::clean(ea::div(sum, ea::num(count)));
    return ea::error(mean);
}

uint16_t equa_poly_cauchy_poly(const CalcValue* taylor, int m, CalcValue* out) {
    const CalcValue top = ea::abs(taylor[m]);
    for (int i = 0; i < m; ++i) {
        out[i] = ea::neg(ea::div(ea::abs(taylor[i]), top));
        if (const uint16_t code = ea::error(out[i]); code != 0) return code;
    }
    out[m] = ea::num(1);
    // With m = 0 the loop never runs, so an error in the leading coefficient shows only here.
    return ea::error(top);
}

uint16_t equa_poly_root_bound(const CalcValue* q, int m, CalcValue& bound) {
    CalcValue largest = ea::num(0);
    const CalcValue top = ea::abs(q[m]);
    for (int i = 0; i < m; ++i) {
        CalcValue r = ea::div(ea::abs(q[i]), top);
        // For t^2 - 3t - 8 the constant gives (8/2)^(1/2) = 2 and the linear term 3, so the bound
        // is 6.
        if (i == 0) r = ea::div(r, ea::num(2));
        r = ea::pow(r, ea::div(ea::num(1), ea::num(m - i)));
        if (const uint16_t code = ea::error(r); code != 0) {
            bound = r;
            return code;
        }
        if (ea::compare(largest, r) < 0) largest = r;
    }
    bound = ea::mul(ea::num(2), largest);
    return ea::error(bound);
}
