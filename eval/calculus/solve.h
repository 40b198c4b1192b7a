// Solve( and the Equation application's Solver: one real root of left = right (or of an
// expression = 0) in one alpha variable, by a Newton iteration with a central-difference
// derivative, damping when a step makes things worse, bisection towards the previous iterate
// when an evaluation fails, a fixed list of further start values and, for equations with the
// chi-square, F or discrete distribution functions, a scan over the integers 0 to 300. The
// equation stays token text: each trial value is stored into the variable and both sides are
// evaluated again (through their prepared forms). Not here: reading Solve('s arguments (the
// evaluator's operand).
#pragma once

#include <cstdint>

#include "eval/calculus/calc_expr.h"
#include "number/number_forms.h"
#include "value/value.h"

// cursor/token: the equation's first token as the token reader left it. mode 1 for Solve(
// (the equation ends at ','), 0 for the Solver (it ends the text). The start value is the
// variable's value. Returns 1 when a root was accepted: result holds it, the variable too, and
// the side outputs the values of both sides there. 0 otherwise: result holds the error value
// (2 Syntax, 27 Can't Solve, 62 a complex bound or variable, 76 upper < lower, 1 Break, or an
// evaluation error that no recovery can get round), or without an error the last iterate when
// the iteration limits ended the search. context null: every evaluation gets a fresh context.
// The record of the inverse discrete distributions (statlib/dist_discrete_inv.h), the graph
// evaluation byte (bit 7 cleared) and the exact-results setting are as before on return.
int calc_solve(CalcValue& result, CalcValue& lft_out, const BcdNumber& upper,
               const BcdNumber& lower, uint8_t var, CalcValue& rgt_out, const uint8_t*& cursor,
               uint8_t* token, EvalContext* context, int mode);

// The Solver's entry: the text at cursor, fresh contexts, mode 0. 0 when a root was found
// (in the variable and the side outputs), else the error code, or 29 for a search that ended
// unconverged.
uint16_t calc_solver_entry(CalcValue& rgt_out, const uint8_t* cursor, const BcdNumber& upper,
                           const BcdNumber& lower, uint8_t var, CalcValue& lft_out);

// Shared with SolveN: the evaluation errors after which a search goes on elsewhere.
bool calc_solve_error_recoverable(uint16_t code);
