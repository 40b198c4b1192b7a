// SolveN(: up to ten real roots of one expression in one alpha variable between two bounds,
// found by walking along the curve from a start point towards each bound with a step that adapts
// to the curve's shape, and handing every suspected root (a sign change, an extremum touching
// the axis, an exact zero) to a bisection and a Newton finder. The roots come back in
// ascending order. The expression is evaluated through its prepared form on a fresh context at
// every point. Not here: reading SolveN('s arguments and making the list (the evaluator's
// operand).
#pragma once

#include <cstdint>
#include <span>

#include "eval/calculus/calc_expr.h"
#include "number/number_forms.h"
#include "value/value_convert.h"

constexpr int SOLVE_N_MAX_ROOTS = 10;

struct SolveNRootList {
    BcdNumber roots[SOLVE_N_MAX_ROOTS];
    int32_t count;
};

// A bound that is not given lies beyond the stored range: its flag is false and the number unused.
struct SolveNBound {
    BcdNumber value;
    bool given;
};

// text: the expression (natural or linear text, zero-terminated). variable: the alpha-variable
// code (0x90 is X). tolerance: the relative step at which Newton's method stops. trig: the
// expression contains sin, cos or tan; integer_scan: it contains a chi-square, F or discrete
// distribution function. Returns 0 with roots (count >= 1), 18 when no root was found, 76 when
// upper < lower, 1 on a break, or the first evaluation error that is not recoverable. The
// variable, the angle unit and the complex mode are as before on every path.
uint16_t calc_solve_n(const BcdNumber& start, const SolveNBound& upper, const uint8_t* text,
                      uint8_t variable, const SolveNBound& lower, uint8_t angle_unit,
                      uint8_t complex_mode, SolveNRootList& roots, const BcdNumber& tolerance,
                      bool trig, bool integer_scan);

// A number as the debug traces of the root searches write it: plain decimal, no exact forms
// (value_to_text_plain).
void calc_debug_number_text(std::span<char, VALUE_TEXT_SIZE> out, const BcdNumber& number);
