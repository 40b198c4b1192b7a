// The workers behind Σ( and Seq(: an expression in a variable evaluated for the values start,
// start + step, ... up to end. Σ( adds the values, Seq( lists them. The variable keeps the last
// value it was given (neither worker restores it). Not here: reading the arguments (the
// evaluator's operands).
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/calculus/calc_expr.h"
#include "value/value.h"

// Σ: the sum, the round-off tail removed after each addition. 1 with the sum in result, 0 with
// the error value (the evaluator's error, or 1 Break).
int lstat_cmd_list_op(CalcValue& result, const uint8_t*& cursor, uint8_t* token,
                      const BcdNumber& start, const BcdNumber& end, const BcdNumber& step,
                      EvalContext& context, uint8_t variable);
// Seq(: a new list of the values; more than 999 values give error 78, no block error 4. The
// first argument is unused (0).
int lstat_cmd_stat(int unused, const uint8_t*& cursor, const BcdNumber& step, CalcValue& result,
                   const BcdNumber& start, const BcdNumber& end, uint8_t* token,
                   EvalContext& context, uint8_t variable);
