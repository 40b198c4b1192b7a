// Strings in programs: string literals, the string variables Str 1 to Str 20, the string
// functions (StrJoin(, StrLeft(, StrRight(, StrMid(, StrUpr(, StrLwr(, StrInv(, StrShift(,
// StrRotate(, Exp>Str() joined with '+', the statements that begin with a string (show it,
// store it, or prompt an input with it), and the string store into Str n, function memories,
// list sub-names, graph functions and recursion formulas. A string is a NUL-terminated token
// text of at most 255 bytes; a two-byte token counts as one character. Not here: strings as
// operands of the evaluator's own functions, the texts of graph functions and formulas
// (prog_graph_text.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

constexpr int PROG_STRING_BYTES = 256;
constexpr int PROG_STRING_FUNCTION_DEPTH = 3;  // nested string functions
constexpr int PROG_STRING_STACK_SLOTS = 11;    // left operands waiting for their join

constexpr int PROG_STRING_OPERATORS = 26;  // capacity of the pending-operator string

// The working state of one string evaluation: the left operands waiting for their join, the
// pending operators ('+' for a join, '(' for a string function's arguments), the nesting of
// string functions, and whether a line end closes an unterminated literal.
struct StringStack {
    uint8_t count;  // slots in use
    uint8_t slots[PROG_STRING_STACK_SLOTS][PROG_STRING_BYTES];
    uint8_t operator_length;
    uint8_t operator_capacity;  // PROG_STRING_OPERATORS
    uint8_t operators[PROG_STRING_OPERATORS];
    int32_t functions;         // string functions open
    uint32_t line_end_closes;  // non-zero: a new line or the end of the text ends a literal
    uint32_t joins;            // joins made (0 for a lone operand)
};

// Evaluates the string expression whose first token is in the buffer into out (256 bytes). 2 for
// a lone literal directly followed by a statement end, 1 for any other expression, 0 with the
// error in value. The buffer then holds the token that ended the expression (',', ')', '->',
// '?' or a statement end).
int prog_eval_string(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// The recursive evaluator behind prog_eval_string: an operand, then joins with '+' from left to
// right through the stack. A '+' while a '+' is pending on the operator string ends this operand
// and goes back to the join that asked for it. Answers 1, or 0 with the error in value (4 for a
// join reaching 256 bytes, 7 for a full stack).
int prog_eval_string_expr(uint8_t* buffer, StringStack& stack, const uint8_t*& cursor,
                          uint8_t* token, CalcValue& value);
// One operand whose first token is in the buffer: a literal, Str n or a string function (more
// than three nested: error 7). The buffer then holds the token after it.
int prog_eval_string_operand(uint8_t* out, StringStack& stack, const uint8_t*& cursor,
                             uint8_t* token, CalcValue& value);
// Pops the top string of the stack and appends buffer to it, leaving the joined string in
// buffer. 0 when the stack is empty or the result would reach 256 bytes (buffer unchanged).
int prog_strstack_pop_join(StringStack& stack, uint8_t* buffer);
// Appends buffer to the string end when the total stays below 256 bytes; 0 otherwise (end
// unchanged).
int prog_str_append(uint8_t* end, const uint8_t* buffer);
// 1 for the quote and the string-function tokens (and Str).
int prog_is_string_token(const uint8_t* token);
// Reads a literal after its opening quote (in the buffer) into out, then the token after it.
// line_end_closes: a new-line token or the end of the text ends an unterminated literal.
int prog_read_string_literal(uint8_t* token, const uint8_t*& cursor, CalcValue& value, uint8_t* out,
                             int line_end_closes);
// Copies Str n into out; a missing string is error 77.
int prog_str_fetch(int n, CalcValue& value, uint8_t* out);
// The statement that begins with a string (the buffer holds its first token): shows, stores or
// prompts with it. colour: the colour prefix's ColorCode, or -1 for none.
int prog_exec_string_cmd(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                         ProgTextScreen& screen, int colour);
// Stores text into the target whose token is at the cursor (the buffer holds '->'). 1 when
// stored, 0 with the error in value. Sets the output kind to 1.
int prog_store_string(ProgTextScreen& screen, const uint8_t* text, const uint8_t*& cursor,
                      uint8_t* token, CalcValue& value);
// Targets that take text: f1-f6, fn, Str, and the graph functions and recursion formulas.
int prog_is_text_target(const uint8_t* token);
int prog_is_formula_target(const uint8_t* token);
