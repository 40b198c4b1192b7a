// Binary operator application: the evaluator reduces every operator token between two operands
// through value_eval_binary_op, which maps the token to a value operation (plain operands) or
// its derivative variant (operands inside d/dx), and in Base-N mode allows only integer
// arithmetic, comparisons and bitwise operators, with every arithmetic result forced into the
// integer range of the radix. Also the operand services used around every operation: freeing a
// temporary list or matrix and two kind tests. Not here: the value operations themselves, the
// derivative variants, and the one-operand tokens (value_apply_function.h).
//
// Operands are EvalOperands: tag 0 a plain CalcValue in bytes 0-23, tag 1 or 2 a derivative
// operand of three numbers, any other tag invalid (error 2). Only the left operand's tag is
// examined: every operand of one evaluation carries the same tag. Every entry point computes
// into a local operand first, so `result` may be the same storage as an operand.
#pragma once

#include <cstdint>
#include <cstring>

#include "number/number_forms.h"
#include "value/eval_operand.h"
#include "value/value.h"

// --- Operand helpers -------------------------------------------------------------------------

// The CalcValue in bytes 0-23 of a plain operand.
inline CalcValue value_eval_operand_value(const EvalOperand& operand) {
    CalcValue v;
    std::memcpy(v.bytes, operand.slot, sizeof v.bytes);
    return v;
}

// Makes `operand` the plain operand of v: bytes 0-23 the value, tag 0. Slot 2 is left as it is.
inline void value_eval_set_value(EvalOperand& operand, const CalcValue& v) {
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
    operand.tag = EVAL_TAG_PLAIN;
}

// Writes the error form into the first two bytes of `operand`; nothing else is touched.
inline void value_eval_set_error(EvalOperand& operand, uint16_t code) {
    operand.slot[0].bytes[0] = 0xF0;
    operand.slot[0].bytes[1] = static_cast<uint8_t>(code);
}

// 1 when the first two bytes of `operand` are an error value.
inline int value_eval_is_error(const EvalOperand& operand) {
    return number_is_error(operand.slot[0]) ? 1 : 0;
}

// --- The operator entry ----------------------------------------------------------------------

// Applies the operator at `token` (two bytes when the first is 0x7F) to left and right (a copy
// of the evaluator's accumulator) and writes the accumulator `result`. Base-N mode is read from
// SystemState byte 23. An operator unknown in the current mode is error 8. Returns 1 when the
// result is not an error value, else 0.
int value_eval_binary_op(const uint8_t* token, const EvalOperand& left, const EvalOperand& right,
                         EvalOperand& result, uint8_t angle_unit, uint8_t complex_mode);

// --- Per-token entry points --------------------------------------------------------------------
// Tag 0: the value operation, result tag 0. Tag 1 or 2: the derivative variant, which writes
// every slot and the tag. Any other tag: error 2. Each returns `result`.

EvalOperand& value_eval_add_alt(const EvalOperand& left, const EvalOperand& right,
                                EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_sub_alt(const EvalOperand& left, const EvalOperand& right,
                                EvalOperand& result, uint8_t complex_mode);
// + and - without the cancellation rule, for Base-N arithmetic and the fraction input.
EvalOperand& value_eval_add(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode);
EvalOperand& value_eval_sub(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode);
EvalOperand& value_eval_mul(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode);
EvalOperand& value_eval_div(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode);
// The fraction left⌟right, exact forms kept.
EvalOperand& value_eval_fraction(const EvalOperand& left, const EvalOperand& right,
                                 EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_pow(const EvalOperand& left, const EvalOperand& right, EvalOperand& result,
                            uint8_t complex_mode);
// left Xrt right: the left-th root of right.
EvalOperand& value_eval_xroot(const EvalOperand& left, const EvalOperand& right,
                              EvalOperand& result, uint8_t complex_mode);
EvalOperand& value_eval_npr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_ncr(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);

// Relations: 1 or 0 (lists element by element).
EvalOperand& value_eval_eq(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_ne(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_lt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_gt(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_le(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_ge(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);

// Bitwise and, or, xor, xnor on 16- or 32-bit integers: no derivative variant, so any non-zero
// tag is error 2.
EvalOperand& value_eval_bits_and(const EvalOperand& left, const EvalOperand& right,
                                 EvalOperand& result);
EvalOperand& value_eval_bits_or(const EvalOperand& left, const EvalOperand& right,
                                EvalOperand& result);
EvalOperand& value_eval_bits_xor(const EvalOperand& left, const EvalOperand& right,
                                 EvalOperand& result);
EvalOperand& value_eval_bits_xnor(const EvalOperand& left, const EvalOperand& right,
                                  EvalOperand& result);

// Logical And, Or, Xor (1 or 0), and the integer quotient and remainder.
EvalOperand& value_eval_and(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_or(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_xor(const EvalOperand& left, const EvalOperand& right, EvalOperand& result);
EvalOperand& value_eval_int_div(const EvalOperand& left, const EvalOperand& right,
                                EvalOperand& result);
EvalOperand& value_eval_rmdr(const EvalOperand& left, const EvalOperand& right,
                             EvalOperand& result);

// --- Base-N integers -------------------------------------------------------------------------
// mode is SystemState byte 23: 1 (binary) selects -32768..32767, any other value
// -2147483648..2147483647; the bounds are inside the range.

// src made a Base-N integer: plain decimal, a real number inside the range, truncated toward
// zero. A list or matrix is error 62, a complex number error 67, outside the range error 75.
CalcValue& value_basen_to_integer(const CalcValue& src, CalcValue& dst, uint8_t mode);
// A Base-N result forced into the range: error 75 outside it (or when it is no real number),
// else truncated toward zero. src and dst may be the same value.
CalcValue& value_basen_wrap(const CalcValue& src, CalcValue& dst, uint8_t mode);
// The two above on an operand: tag 0 only, any other tag is error 2 in `out`.
EvalOperand& value_eval_basen_to_integer(const EvalOperand& operand, uint8_t mode,
                                         EvalOperand& out);
EvalOperand& value_eval_basen_wrap(const EvalOperand& operand, uint8_t mode, EvalOperand& out);

// --- Operand services ------------------------------------------------------------------------

// Releases the temporary block of a list or matrix value and clears the reference (first 8
// bytes and the handle). Errors, numbers and stored item data (never freed by the block slots)
// are left alone.
void value_free(CalcValue& value);
// 1 when the operand is a plain (tag 0) value with the complex mark: a complex number, or a
// list or matrix with complex storage; else 0.
int value_eval_is_complex(const EvalOperand& operand);
// 1 when the operand is a plain list or matrix value, else 0.
int value_eval_is_list_or_matrix(const EvalOperand& operand);
// number_compare_stored (1, x): 1 when x is 1, 2 when x < 1, 4 when x > 1, 240 for an error.
CmpCode value_compare_with_one(const BcdNumber& x);
