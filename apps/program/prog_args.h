// The small argument parsers the program commands share: letters, commas and closing tokens,
// list references, matrix letters, bounded integers, real scalars and index literals. Each works
// on the token buffer and the cursor (prog_run.h) and reports a failure by writing the error
// into the run value (prog_set_error); 1 means accepted. Not here: the commands themselves.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

constexpr int32_t PROG_INDEX_BOUND = 999;  // row numbers, list and matrix indices

// A-Z or the X variable; r and Theta too when with_r_theta. Error 2 otherwise.
int prog_expect_letter(const uint8_t* token, CalcValue& value, int with_r_theta);
// ','; 0 otherwise, with error 2 when strict.
int prog_expect_comma(const uint8_t* token, CalcValue& value, int strict);
// Mode 0: a statement end or ']'; mode 1: '['; mode 2: an optional ')', read when present.
int prog_expect_close(int mode, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// The token in the buffer starts a list reference: List n (a number or a quoted name) or
// List1..List6. On success the list number is in number and the token after the reference in
// the buffer. List 0: error 62; '{' or an expression end: error 2; any other operand: error 66.
int prog_parse_list_arg(int& number, uint8_t* token, const uint8_t*& cursor, CalcValue& value);
// List1 to List6, List and a reference, or a bare list reference (a number, Ans, a variable, a
// quoted name) whose first token is in the buffer: 1 with the list number (0 for Ans), or 0 with
// the reference's error code. The buffer then holds the token after it.
int prog_parse_list_number(int& number, uint8_t* token, const uint8_t*& cursor, CalcValue& value);
// The next token as a matrix letter: A-Z, Ans (0) or the X variable (taken as X). Error 65.
int prog_parse_mat_letter(const uint8_t*& cursor, uint8_t* token, int& letter, CalcValue& value);
// List n[0] (n a list reference whose index evaluates to 0) followed by a statement end, '->' or
// the end of the text, with the cursor at the List token: 1 with n, the cursor behind ']' and
// the following token in the buffer. 0 (not an error) with cursor and buffer as they were.
int prog_parse_list_target(int& number, const uint8_t*& cursor, uint8_t* token);
// One argument of a command: the expression whose first token is in the buffer, up to the ','
// or ')' that ends it (in_brackets: the ',' or ']' of an index), or a statement end; the ending
// token is left in the buffer. 1, or 0 with the error value in out.
int prog_eval_arg_value(uint8_t* token, const uint8_t*& cursor, CalcValue& out,
                        int in_brackets = 0);
// A real value as an integer 0..bound. Complex: error 67; a non-integer or one out of range:
// the small-integer conversion's error.
int prog_arg_int(CalcValue& value, int32_t& out, int32_t bound);
// A real scalar, exact forms made decimal. List or matrix: error 62; complex: error 67, or
// error 2 when complex_is_syntax.
int prog_arg_real_check(CalcValue& value, int complex_is_syntax);
// The expression at the token buffer (its first token already read) as an integer 0..bound;
// the buffer then holds the token after it.
int prog_eval_real_arg(int32_t& out, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                       int32_t bound, int in_brackets = 0);
// The expression at the token buffer as an integer of magnitude up to 9999, sign kept.
int prog_eval_int_arg(uint8_t* token, const uint8_t*& cursor, CalcValue& value, int32_t& out);
// A literal of one or two digits 1..20 after a command token (Str n and the numbered items); the
// buffer holds the first digit on entry and the token after the literal on return. 0 or above
// 20: error 16; a third digit, a point or an exponent: error 62; not a literal: error 62 (error
// 2 when the token cannot begin an operand). alone 1: the literal must stand by itself, followed
// by an expression end, '[' or ')'; anything else makes the argument an expression, error 62.
// Str passes 0: in a string expression a join may follow its number.
int prog_eval_argument(uint8_t* token, const uint8_t*& cursor, CalcValue& value, int& index,
                       int alone = 0);
// A loop or Dsz/Isz variable token (A-Z, X, r, Theta): its alpha code, else 0.
uint8_t prog_variable_code(const uint8_t* token);
