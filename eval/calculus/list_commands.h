// The bodies of the list-building commands whose arguments the evaluator and the program
// interpreter read: Σ( and Seq( (an expression evaluated over the values of a variable) and
// Fill( (every element of a list or matrix set to one value). The variable keeps the last value
// it was given; neither worker restores it. Not here: reading the arguments, List->Mat( (its
// builders are list_build.h) and calc_check_integer (dist_checks.h).
#pragma once

#include <cstdint>

#include "eval/calculus/calc_expr.h"
#include "number/number_forms.h"
#include "value/value.h"

// Σ(: the sum of the expression for start, start + step, ... up to end, its round-off tail
// removed after each addition. start and end must be integers (64), step not below 0 (16), end
// not below start (76); a step that is lost against the range or the variable is 80. 1 with the
// sum (real or complex) in result, 0 with the error value (the evaluator's error too).
int lstat_cmd_sigma(CalcValue& result, const uint8_t*& cursor, uint8_t* token,
                    const BcdNumber& start, const BcdNumber& end, const BcdNumber& step,
                    EvalContext& context, uint8_t variable);

// Seq(: a new real list of the expression's values for start + i·step, i = 0, 1, ... while the
// value stays within end, each value of the variable formed afresh. The arguments as
// lstat_seq_check_args; more than 999 values or none 78, a complex value 25, no block 4, AC/ON 1.
int lstat_cmd_seq(const uint8_t*& cursor, const BcdNumber& step, CalcValue& result,
                  const BcdNumber& start, const BcdNumber& end, uint8_t* token,
                  EvalContext& context, uint8_t variable);
// The argument check of Seq(: start, end and step real (67, in that order); a step that points
// away from end, or a zero step with end = start, 76; a comparison that fails 8. 1 when usable,
// else 0 with the error value in result.
int lstat_seq_check_args(const BcdNumber& start, const BcdNumber& end, CalcValue& result,
                         const BcdNumber& step);

// Fill( on a list: every element becomes value. A complex value (whose list the program
// command has already given complex storage) makes the list complex, a real one leaves it real.
// 1 after filling; 0 when the list is an error value or has no data.
int lstat_list_header_a(const CalcValue& value, CalcValue& list);
// The same for every element of a matrix; 1 after filling, 0 for a matrix without data.
int lstat_list_header_b(const CalcValue& value, CalcValue& matrix);
