// The Polynomial mode's solve over its matrix items, the closed formulas of degrees 2 and 3,
// and the sort and merge of the root list.
#include "value/equa_poly.h"

#include <array>

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/number_complex.h"
#include "storage/matrix_items.h"
#include "value/equa_poly_arith.h"
#include "value/matrix/mat_access.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace ea = equa_arith;

namespace {

using Roots = std::array<CalcValue, 3>;

// Ops 44 and 63 on a quotient of coefficients; the error code or 0.
uint16_t tidy(CalcValue& v) {
    // The second operation writes to a separate value, which then replaces v even when it is an
    // error, so the caller must test the returned code before using v.
    v = ea::clean(v);
    CalcValue out{};
    value_op63(v, out);
    v = out;
    return ea::error(v);
}

// x² + b x + c; complex is set when the roots are not real.
uint16_t equa_poly_quadratic(const CalcValue& b, const CalcValue& c, Roots& r, bool& complex) {
    // Set before the first return, so the caller can read the flag on every path.
    complex = false;
    // x² + b x = x (x + b), so the roots need no square root. They may be out of order here;
    // equa_poly_sort_merge orders them later.
    if (ea::is_zero(c)) {
        r[0] = ea::num(0);
        r[1] = ea::neg(b);
        return ea::error(r[1]);
    }
    const CalcValue d = ea::sub(ea::mul(b, b), ea::mul(ea::num(4), c));
    if (mat_break_requested()) return CALC_ERR_BREAK;
    // The discriminant must be a proper number before its sign chooses the branch.
    if (ea::error(d) != 0) return ea::error(d);
    const CalcValue half_b = ea::div(ea::neg(b), ea::num(2));
    const int sign = ea::compare(d, ea::num(0));
    if (ea::is_zero(d)) {
        // A double root fills both entries, and equa_poly_sort_merge later joins them into one
        // root of multiplicity 2.
        r[0] = r[1] = half_b;
    } else if (sign < 0) {
        // For x² + 2x + 5, d = 4 − 20 = −16, w = 4 / 2 = 2 and half_b = −1, which gives −1 + 2i
        // and −1 − 2i.
        const CalcValue w = ea::div(ea::sqrt(ea::neg(d)), ea::num(2));
        r[0] = ea::complex(half_b, w);
        r[1] = ea::complex(half_b, ea::neg(w));
        complex = true;
    } else {
        // The larger root first; the smaller one from c, away from cancellation.
        const CalcValue s = ea::add(ea::abs(b), ea::sqrt(d));
        const CalcValue two_c = ea::mul(ea::num(2), c);
        // s adds two terms that are not negative, and d > 0 keeps it above zero, so the division
        // by s is defined. With b = 3, c = 2: d = 1, s = 4, and the roots are −4/4 = −1 and −4/2 =
        // −2. With b = −3 the other branch gives 4/2 = 2 and 4/4 = 1.
        if (ea::compare(b, ea::num(0)) >= 0) {
            r[0] = ea::neg(ea::div(two_c, s));
            r[1] = ea::neg(ea::div(s, ea::num(2)));
        } else {
            r[0] = ea::div(s, ea::num(2));
            r[1] = ea::div(two_c, s);
        }
    }
    return ea::error(r[0]) != 0 ? ea::error(r[0]) : ea::error(r[1]);
}

// x³ + a x² + b x + c.
uint16_t equa_poly_cubic(const CalcValue& a, const CalcValue& b, const CalcValue& c, Roots& r,
                         bool& complex) {
    complex = false;
    const CalcValue three = ea::num(3);
    // Without a constant term x factors out, leaving x² + a x + b for the quadratic, which also
    // sets the complex flag. The root 0 goes into the third entry, which the quadratic does not
    // touch.
    if (ea::is_zero(c)) {
        const uint16_t code = equa_poly_quadratic(a, b, r, complex);
        r[2] = ea::num(0);
        return code;
    }
    const CalcValue a2 = ea::mul(a, a);
    const CalcValue a3 = ea::mul(a2, a);
    const CalcValue ab = ea::mul(a, b);
    // Q = 2a³ − 9ab + 27c; g = 27c² + 4a³c + 4b³ − 18abc − a²b², the negated discriminant.
    const CalcValue q =
        ea::add(ea::sub(ea::mul(ea::num(2), a3), ea::mul(ea::num(9), ab)), ea::mul(ea::num(27), c));
    CalcValue g = ea::mul(ea::num(27), ea::mul(c, c));
    g = ea::add(g, ea::mul(ea::num(4), ea::mul(a3, c)));
    g = ea::add(g, ea::mul(ea::num(4), ea::mul(b, ea::mul(b, b))));
    g = ea::sub(g, ea::mul(ea::num(18), ea::mul(ab, c)));
    g = ea::sub(g, ea::mul(a2, ea::mul(b, b)));
    if (mat_break_requested()) return CALC_ERR_BREAK;
    if (ea::error(g) != 0) return ea::error(g);
    if (ea::error(q) != 0) return ea::error(q);
    // A zero discriminant means a repeated root, held in the first two entries. For x³ − 4x² + 5x
    // − 2, q = −2, so the pair is (−1 + 4) / 3 = 1 and the single root is −(−2 − 4) / 3 = 2. For a
    // triple root q is 0 and all three entries become −a / 3.
    if (ea::is_zero(g)) {
        r[0] = r[1] = ea::div(ea::sub(ea::cbrt(ea::div(q, ea::num(2))), a), three);
        r[2] = ea::neg(ea::div(ea::add(ea::cbrt(ea::mul(ea::num(4), q)), a), three));
    } else if (ea::compare(g, ea::num(0)) > 0) {
        // One real root and a conjugate pair, by Cardano's formula. For x³ − 1, q = −27 and g =
        // 27, so s = 27, u = 3 and v = 0. That gives the real root 3/3 = 1 and the pair −1/2 ±
        // (√3/2) i.
        complex = true;
        const CalcValue s = ea::sqrt(ea::mul(ea::num(27), ea::abs(g)));
        const CalcValue u = ea::cbrt(ea::div(ea::sub(s, q), ea::num(2)));
        const CalcValue v = ea::cbrt(ea::div(ea::add(s, q), ea::num(2)));
        const CalcValue diff = ea::sub(u, v);
        r[0] = ea::div(ea::sub(diff, a), three);
        const CalcValue re = ea::neg(ea::div(ea::add(ea::div(diff, ea::num(2)), a), three));
        const CalcValue im = ea::div(ea::add(u, v), ea::mul(ea::num(2), ea::sqrt(three)));
        r[1] = ea::complex(re, im);
        r[2] = ea::complex(re, ea::neg(im));
    } else {
        // Three distinct real roots, found by the trigonometric method, which avoids cube roots of
        // complex numbers. g is negative here, hence the absolute value under the root.
        const CalcValue s = ea::sqrt(ea::mul(ea::num(27), ea::abs(g)));
        CalcValue theta{};
        const CalcValue ratio = ea::div(s, q);
        // The quotient fails when q is 0, and the angle then comes from the argument of q + s i.
        // For x³ − 6x² + 11x − 6, q = 0 and theta is a right angle; rr = 2√3 then yields the roots
        // 1, 3, 2 in the order of k.
        if (ea::error(ratio) != 0) {
            value_arg(ea::complex(q, s), theta, 1, 1);
        } else {
            value_atan(ea::to_decimal(ratio), theta, 1, 0);
        }
        CalcValue rr = ea::mul(ea::num(2), ea::sqrt(ea::sub(a2, ea::mul(three, b))));
        // For negative q the arctangent is half a turn away from the true angle. Negating rr makes
        // up for it: the same three roots result, only in a different order of k.
        if (ea::compare(q, ea::num(0)) < 0) rr = ea::neg(rr);
        const CalcValue two_pi = ea::two_pi();
        for (int k = 0; k < 3; ++k) {
            const CalcValue arg =
                ea::to_decimal(ea::div(ea::add(theta, ea::mul(ea::num(k), two_pi)), three));
            CalcValue cosine{};
            value_cos(arg, cosine, 1, 0);
            r[static_cast<size_t>(k)] = ea::neg(ea::div(ea::add(ea::mul(rr, cosine), a), three));
        }
    }
    for (const CalcValue& x : r) {
        if (ea::error(x) != 0) return ea::error(x);
    }
    return 0;
}

uint16_t equa_poly_small_degree(int n, const CalcValue* monic, uint8_t complex_mode,
                                CalcValue* roots, int* multiplicities, int& count) {
    Roots r{};
    bool complex = false;
    const uint16_t code = n == 2 ? equa_poly_quadratic(monic[1], monic[2], r, complex)
                                 : equa_poly_cubic(monic[1], monic[2], monic[3], r, complex);
    if (code != 0) return code;
    // Only a quadratic can be left without a real root. A real cubic has at least one, so its
    // complex roots are merely dropped in the loop below when complex mode is off.
    if (complex_mode == 0 && complex && n == 2) return CALC_ERR_NO_REAL_ROOTS;
    count = 0;
    for (int i = 0; i < n; ++i) {
        const CalcValue x = ea::clean(r[static_cast<size_t>(i)]);
        if (ea::error(x) != 0) return ea::error(x);
        if (complex_mode != 0 || ea::is_real(x)) {
            roots[count] = ea::round_relative(x, ea::num(0));
            if (ea::error(roots[count]) != 0) return ea::error(roots[count]);
            // Every root enters with multiplicity 1. The merge at the end adds up the equal ones,
            // so count may shrink there.
            multiplicities[count++] = 1;
        }
    }
    return equa_poly_sort_merge(roots, count, multiplicities);
}

// The developer trace of one merged root: "x = " real "+" imaginary "i\n".
void trace_root(const CalcValue& x) {
    ea::trace("x = ");
    ea::trace_complex(x);
    ea::trace("i\n");
}

// Orders by the first comparison and breaks a tie by imaginary part, so −1 + 2i comes before −1 −
// 2i.
bool greater(const CalcValue& x, const CalcValue& y) {
    const int by_real = ea::compare(x, y);
    if (by_real != 0) return by_real > 0;
    return ea::compare(ea::im(x), ea::im(y)) > 0;
}

// Uses the same two comparisons as greater, so a tie there counts as equal here. The ranking in
// equa_poly_sort_merge relies on the two agreeing.
bool equal(const CalcValue& x, const CalcValue& y) {
    return ea::compare(x, y) == 0 && ea::compare(ea::im(x), ea::im(y)) == 0;
}

}  // namespace

// Sorts in descending order by counting, for each root, how many come before it, then merges runs
// of equal roots. count must not exceed twice EQUA_POLY_MAX_DEGREE, the size of the local arrays.
// A Break during the ranking leaves the caller's arrays and count untouched, since they are
// rewritten only afterwards.
uint16_t equa_poly_sort_merge(CalcValue* roots, int& count, int* multiplicities) {
    std::array<CalcValue, 2 * EQUA_POLY_MAX_DEGREE> sorted{};
    std::array<int, 2 * EQUA_POLY_MAX_DEGREE> mult{};
    const int n = count;
    for (int i = 0; i < n; ++i) {
        if (mat_break_requested()) return CALC_ERR_BREAK;
        // Rank: the roots greater than this one, and equal ones of a higher index.
        int rank = 0;
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            if (greater(roots[j], roots[i]) || (j > i && equal(roots[j], roots[i]))) ++rank;
        }
        // The index rule for equal roots gives each root a slot of its own. For 1, 3, 1 the ranks
        // are 2, 0, 1, so sorted becomes 3, 1, 1; without the rule both ones would land on the
        // same slot.
        sorted[static_cast<size_t>(rank)] = roots[i];
        mult[static_cast<size_t>(rank)] = multiplicities[i];
    }
    count = 0;
    for (int i = 0; i < n;) {
        CalcValue sum =
            ea::mul(sorted[static_cast<size_t>(i)], ea::num(mult[static_cast<size_t>(i)]));
        int total = mult[static_cast<size_t>(i)];
        int j = i + 1;
        for (; j < n && equal(sorted[static_cast<size_t>(j)], sorted[static_cast<size_t>(i)]);
             ++j) {
            sum = ea::add(sum, ea::mul(sorted[static_cast<size_t>(j)],
                                       ea::num(mult[static_cast<size_t>(j)])));
            total += mult[static_cast<size_t>(j)];
        }
        // A root that stands alone is passed on as it is, with no rounding from a multiplication
        // and division. A run is replaced by its mean weighted by multiplicity.
        const CalcValue merged =
            j == i + 1 ? sorted[static_cast<size_t>(i)] : ea::div(sum, ea::num(total));
        trace_root(merged);
        roots[count] = merged;
        multiplicities[count++] = total;
        i = j;
    }
    return 0;
}

// monic holds the coefficients from the highest power down, with monic[0] = 1. The iterative
// solver takes no complex_mode, so equa_poly_solve applies that filter itself to whatever comes
// back.
uint16_t equa_poly_roots(int n, const CalcValue* monic, uint8_t complex_mode, CalcValue* roots,
                         int* multiplicities, int& count) {
    count = 0;
    if (n >= 4) return equa_poly_roots_iterative(n, multiplicities, monic, roots, count);
    return equa_poly_small_degree(n, monic, complex_mode, roots, multiplicities, count);
}

uint16_t equa_poly_solve(int n, EquaPolyNumberText number_text) {
    // A named local, so that it lives until the function returns and covers the root traces
    // written during the solve.
    const ea::TraceNumbers trace_numbers(number_text);
    number_update_exact_flag();
    (void)item_matrix_delete(ITEM_MATRIX_POLYRSLT);
    (void)item_matrix_delete(ITEM_MATRIX_POLYMULT);
    if (n < 1 || n > EQUA_POLY_MAX_DEGREE) return CALC_ERR_DIMENSION;
    CalcValue lead{};
    if (item_matrix_read_element(ITEM_MATRIX_POLYCOEF, lead, 1, 1, ITEM_MATRIX) != 0) {
        return CALC_ERR_MEMORY;
    }
    // The leading coefficient divides all the others, so it must be real and nonzero before the
    // loop starts.
    if (!ea::is_real(lead)) return CALC_ERR_NON_REAL;
    if (ea::is_zero(lead)) return CALC_ERR_MATH;
    std::array<CalcValue, EQUA_POLY_MAX_DEGREE + 1> monic{};
    monic[0] = ea::num(1);
    // Column k + 1 holds the coefficient of x to the power n − k. For 2x² − 6x + 4 the divisions
    // by 2 leave 1, −3, 2, and the roots are 2 and 1.
    for (int k = 1; k <= n; ++k) {
        CalcValue v{};
        if (item_matrix_read_element(ITEM_MATRIX_POLYCOEF, v, 1, static_cast<uint32_t>(k + 1),
                                     ITEM_MATRIX) != 0) {
            return CALC_ERR_MEMORY;
        }
        CalcValue q{};
        value_fraction(v, lead, q, 1);
        if (const uint16_t code = tidy(q); code != 0) return code;
        // A nonzero coefficient that vanishes after the division is lost precision: Underflow.
        if (!ea::is_zero(v) && ea::is_zero(q)) return CALC_ERR_UNDERFLOW;
        if (!ea::is_real(q)) return CALC_ERR_NON_REAL;
        monic[static_cast<size_t>(k)] = ea::re(q);
    }
    if (mat_break_requested()) return CALC_ERR_BREAK;
    const uint8_t complex_mode = system_state.complex_mode;
    std::array<CalcValue, 2 * EQUA_POLY_MAX_DEGREE> roots{};
    std::array<int, 2 * EQUA_POLY_MAX_DEGREE> mult{};
    int count = 0;
    if (const uint16_t code =
            equa_poly_roots(n, monic.data(), complex_mode, roots.data(), mult.data(), count);
        code != 0) {
        return code;
    }
    // Counts the rows first, because the result matrices are created at their final size. The test
    // must match the one that the writing passes apply.
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (complex_mode != 0 || ea::is_real(roots[static_cast<size_t>(i)])) ++shown;
    }
    if (shown == 0) return CALC_ERR_NO_REAL_ROOTS;
    // Both matrices are needed together. If the second cannot be created the first may already
    // exist, so both are deleted.
    if (item_matrix_create(ITEM_MATRIX_POLYRSLT, static_cast<uint16_t>(shown), 1, ITEM_MATRIX) >
            2 ||
        item_matrix_create(ITEM_MATRIX_POLYMULT, static_cast<uint16_t>(shown), 1, ITEM_MATRIX) >
            2) {
        (void)item_matrix_delete(ITEM_MATRIX_POLYRSLT);
        (void)item_matrix_delete(ITEM_MATRIX_POLYMULT);
        return CALC_ERR_MEMORY;
    }
    uint32_t row = 1;
    // The first pass writes the real roots and the second the complex ones, each in sorted order,
    // with row running on across both. For x³ + 1 the sorted list starts with 1/2 ± (√3/2) i, yet
    // −1 goes into row 1 and the pair into rows 2 and 3.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && complex_mode == 0) break;
        for (int i = 0; i < count; ++i) {
            const CalcValue& x = roots[static_cast<size_t>(i)];
            if (ea::is_real(x) != (pass == 0)) continue;
            if (ea::error(x) != 0) return ea::error(x);
            const CalcValue stored = ea::is_real(x) ? ea::re(x) : x;
            // A root and its multiplicity share the same row number in the two matrices, and a
            // failed write of either removes both.
            if (item_matrix_write_element(ITEM_MATRIX_POLYRSLT, row, 1, stored, ITEM_MATRIX) > 2 ||
                item_matrix_write_element(ITEM_MATRIX_POLYMULT, row, 1,
                                          ea::num(mult[static_cast<size_t>(i)]), ITEM_MATRIX) > 2) {
                (void)item_matrix_delete(ITEM_MATRIX_POLYRSLT);
                (void)item_matrix_delete(ITEM_MATRIX_POLYMULT);
                return CALC_ERR_MEMORY;
            }
            ++row;
        }
    }
    return 0;
}
