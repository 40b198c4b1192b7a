// Numeric integration: the worker behind ∫( (and the graph engine's integral display). An
// adaptive Gauss-Kronrod 7/15 rule bisects [a, b] depth first from left to right; each node is
// addressed by its heap index and 2^depth, so the walk needs no stack or list and memory use is
// constant. An integrand that is exactly ln X has a closed form; one that contains Abs starts
// from the left half and uses a finer default tolerance. Not here: parsing ∫( and saving X (the
// evaluator's operand does both).
#pragma once

#include <cstdint>

#include "eval/calculus/calc_expr.h"
#include "number/number_forms.h"
#include "value/value.h"

// The integral of the expression at cursor/token (its first token, as the token reader left
// it) in X from a to b. tol 0 takes the default (1E-5, or 1E-7 when Abs occurs) and is written
// back. 1 with the integral in result; 0 with the error value in result: 29 Time Out (node or
// depth limit), 3 (a node of width 0), 2 (the integrand not followed by ',' or the template
// separator), 17 (the ln X closed form with a negative limit), 1 Break, or the evaluator's error.
// The cursor and token are left at the integrand's end; SystemState byte 98 is 0 during the call.
int calc_integrate(const BcdNumber& b, BcdNumber& tol, const BcdNumber& a, CalcValue& result,
                   const uint8_t*& cursor, uint8_t* token, EvalContext& context);

// out = x·(ln x − 1); 0 for x = 0; x < 0: error 17 and 0 returned; an error in ln x − 1: error 3.
int calc_ln_antiderivative(const BcdNumber& x, BcdNumber& out);
// out = (x − y)/2; 1 unless out is an error value.
int calc_graph_diff_helper(const BcdNumber& x, const BcdNumber& y, BcdNumber& out);
