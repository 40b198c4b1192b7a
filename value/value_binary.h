// Generic binary value operations: the four arithmetic operations, the fraction operator, the
// power and the six relations on two values of any kind. This is the one place that looks at
// the kinds of both operands: real scalars go to the number dispatchers, complex scalars to the
// complex dispatch, lists to the list workers (value_list.h), matrices to the matrix workers
// (value_matrix.h): two matrices add, subtract and multiply, a matrix and a number scale, a
// matrix is divided by a number or raised to an integer; every other pair with a matrix, and
// a list beside a matrix, is error 62 (Invalid Type).
//
// Every operation writes its result into out and returns out; out may be the same value as an
// operand (then a temporary list block of that operand may be reused, value.h's rules).
// An error operand is passed on unchanged, the left one first.
#pragma once

#include <cstdint>

#include "value/value.h"

// Arithmetic: (left, right, out, complex_mode); complex_mode is the complex-mode setup byte
// (0 real mode), which matters for the power of a negative base and is passed to the workers.
CalcValue& value_add(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode);
// + with the cancellation rule (the evaluator's +).
CalcValue& value_add_alt(const CalcValue& left, const CalcValue& right, CalcValue& out,
                         uint8_t complex_mode);
CalcValue& value_sub(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode);
// - with the cancellation rule (the evaluator's -).
CalcValue& value_sub_alt(const CalcValue& left, const CalcValue& right, CalcValue& out,
                         uint8_t complex_mode);
CalcValue& value_mul(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode);
CalcValue& value_div(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode);
// The exact fraction left⌟right.
CalcValue& value_fraction(const CalcValue& left, const CalcValue& right, CalcValue& out,
                          uint8_t complex_mode);
// left ^ right. A negative real base with a non-integer exponent: in real mode the odd root
// (op 65, else error 17), otherwise the complex power.
CalcValue& value_pow(const CalcValue& left, const CalcValue& right, CalcValue& out,
                     uint8_t complex_mode);

// Relations: (out, left, right); the result is the number 1 or 0, or for lists a real list of
// 1 and 0. = and <> accept complex operands; the orderings give 67 for a complex scalar and 25
// for a list with complex elements. A matrix anywhere gives 62.
CalcValue& value_eq(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_ne(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_lt(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_gt(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_le(CalcValue& out, const CalcValue& left, const CalcValue& right);
CalcValue& value_ge(CalcValue& out, const CalcValue& left, const CalcValue& right);
