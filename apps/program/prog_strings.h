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

// Evaluates the string expression whose first token is in the buffer into out (256 bytes). 2 for
// a lone literal directly followed by a statement end, 1 for any other expression, 0 with the
// error in value. The buffer then holds the token that ended the expression (',', ')', '->',
// '?' or a statement end).
int prog_eval_string(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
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
