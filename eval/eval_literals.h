// Number literals of token text: decimal literals built digit token by digit token straight
// into a stored number, Base-N literals (with or without the &b, &o, &d, &h prefixes) as
// 32-bit integers, and the small argument services that functions use for counts, indexes and
// precisions. Not here: the operand tables and the derivative wrappers around these handlers
// (eval_operands.h), the token classes (token_cursor.h).
//
// Handlers follow the evaluator's convention: 1 on success, 0 with the error value in slot 0
// of the operand. They leave the first token behind the literal in the buffer.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/eval_operand.h"
#include "value/value.h"

// Bases by their largest digit, as SystemState byte 23 names them.
constexpr int EVAL_BASE_BIN = 1;
constexpr int EVAL_BASE_OCT = 7;
constexpr int EVAL_BASE_DEC = 9;
constexpr int EVAL_BASE_HEX = 15;

// Reads the decimal literal whose first character is in the buffer into result. 1, or 0 with
// the error value in result: a second point is Syntax ERROR, as is an exponent mark without
// exponent digits; an exponent beyond 10^99 is Ma ERROR; below 10^-99 the number becomes 0.
int eval_parse_decimal(const uint8_t*& cursor, uint8_t* token, BcdNumber& result);
// Reads the Base-N digits whose first is in the buffer in the base given by its largest digit
// and makes the stored Base-N value of the current mode (value_basen_wrap). 1, or 0 with the
// error value in result: Syntax ERROR for a digit above the base or a follower that cannot
// stand behind an operand, Out of Domain when the digits pass the base's 32-bit (16 in binary)
// range.
int eval_parse_basen(const uint8_t*& cursor, uint8_t* token, CalcValue& result, int base);

// Operand handler of a number literal (tokens 0x0F, '.', digits, and the hexadecimal letters
// 0x1A-0x1F): Base-N digits in the current base while Base-N mode is on, else a decimal
// literal with its round-off tail removed.
int eval_op_number(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);
// Operand handler of a Base-N prefix &h, &d, &o or &b in the buffer: steps past it, checks the
// first digit and reads the literal in the prefix's base.
int eval_op_basen_prefix(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);

// An argument that must be an integer from 1 to bound (and below 10000): 1 with it in result,
// or 0 with the error in value (Input value must be integer, Out of Domain; an error value keeps
// its own). A list or matrix given here has its temporary block freed before it is replaced by
// the error.
int eval_arg_small_int(int32_t& result, CalcValue& value, int32_t bound);
// 3 for zero and every integer, 5 for an exact fraction, 0 for anything else (also complex
// numbers, lists, matrices and errors).
int eval_number_class(const CalcValue& value);
// The signed integer as a stored number.
void eval_int_to_number(BcdNumber& value, int32_t integer);
