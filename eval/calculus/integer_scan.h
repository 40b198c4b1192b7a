// The integer scan of Solve( and SolveN(: when an equation uses a chi-square, F or discrete
// distribution function, its solution is often an integer parameter that Newton's method cannot
// reach, so the integers of a range (at most 0 to 300) are tried. Not one after the other: a
// first block of 64, then blocks of 32 whose ends are tried first; a block whose two ends both
// failed to evaluate, or whose ends both lie far from a root on the same side, is skipped, and a
// block whose far ends lie on opposite sides is halved down to the sign change before the
// integers that are left are tried. Not here: what trying one integer means (the trier: Solve
// compares both sides, SolveN looks at the expression), the best candidate (kept by the
// trier), the final acceptance.
#pragma once

#include "number/number_forms.h"

// What trying one integer gave.
enum CalcIntegerTry : int {
    CALC_INT_ABORT = -1,     // a break or a hard error: the trier knows which; the scan ends
    CALC_INT_FAILED = 0,     // the equation did not evaluate there
    CALC_INT_ROOT = 1,       // the equation holds exactly: the scan ends
    CALC_INT_CANDIDATE = 2,  // close to a root (the trier keeps the closest)
    CALC_INT_FAR = 3,        // far from a root
};

// One integer at a time, for the scan below. Called on the calculator thread only.
class CalcIntegerTrier {
  public:
    virtual ~CalcIntegerTrier() = default;
    // Tries n; d gets the difference whose sign the halving compares (read only after
    // CALC_INT_FAR and CALC_INT_CANDIDATE).
    virtual int try_integer(int n, BcdNumber& d) = 0;
    // Told before a run of consecutive integers is tried, and before the whole scan.
    virtual void linear_run() {}
    virtual void scan_begins() {}
};

// The range of the scan: 0 to 300, the top lowered to the upper bound and the bottom raised to
// the lower bound where a bound truncates (towards zero) to a 16-bit integer, the bottom only
// when that is not negative. A null bound is not given.
void calc_solve_scan_range(const BcdNumber* upper, const BcdNumber* lower, int& lo, int& hi);

// Tries a, a + 1, .., b in order, stopping only at CALC_INT_ROOT or CALC_INT_ABORT; answers
// the last result (CALC_INT_FAILED when a > b).
int calc_solve_scan_integers(CalcIntegerTrier& trier, int a, int b);

// Halves (a, b) towards the sign change against d0 (the difference at a), then tries the
// integers strictly between the limits reached. A candidate found while halving freezes those
// limits; a failed evaluation ends the halving. Answers CALC_INT_ROOT, CALC_INT_ABORT or the
// result of the last integer tried.
int calc_solve_bisect_integers(CalcIntegerTrier& trier, int a, int b, const BcdNumber& d0);

// The whole scan of lo..hi: CALC_INT_ROOT (the trier stands at the root), CALC_INT_ABORT, or
// CALC_INT_FAILED when the range held no exact root (the trier's best candidate decides).
int calc_solve_integer_scan(CalcIntegerTrier& trier, int lo, int hi);
