// FMin( and FMax(: a grid search for the smallest or largest value of an expression in X on
// [a, b]. One coarse pass of about a hundred steps (the power of ten below (b − a)/100), then up
// to eight refinement passes that each narrow the step by ten around the best point. Of equal
// values the later point wins. Not here: parsing FMin( and restoring X (the evaluator's
// operand), the list result.
#pragma once

#include <cstdint>

#include "eval/calculus/calc_expr.h"
#include "number/number_forms.h"

// A number that is an integer from 1 to 255 gives that integer, anything else 0.
int value_to_byte(const BcdNumber& n);

// flag 0 searches the minimum, any other value the maximum; n is the number of passes (1..9).
// 1 with the point in x_result and its value in f_result (each rounded against the reference
// 0); 0 with the error value in both: 76 (a = b), 64 (n not an integer), 16 (n outside 1..9),
// 8 (more than 32767 grid points), 3 (an error value compared), 1 (Break) or the evaluator's
// error. X holds the last point evaluated; byte 98 is 0 during the call.
int calc_fmin_fmax(BcdNumber& f_result, const uint8_t*& cursor, const BcdNumber& a,
                   const BcdNumber& b, const BcdNumber& n, BcdNumber& x_result, uint8_t* token,
                   EvalContext& context, int flag);
