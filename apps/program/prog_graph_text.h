// The texts of graph functions, recursion formulas and function memories as program strings:
// Exp>Str( reads one into a string, and the string store writes a string into a graph function
// (GraphY, Graphr, GraphXt, GraphYt, GraphX with a function number) or a recursion formula (an,
// bn, cn and their +1, +2 forms), with the type word and select bits that make it drawable. The
// items themselves belong to the graph engine (storage/graph/graph_funcs.h); an empty string
// deletes the function or formula with its colour and table. Not here: the string expressions
// (prog_strings.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// The text of the function named by the token in the buffer (GraphY n ... GraphX n, a recursion
// term, f1-f6) into out (256 bytes); the buffer then holds the token after the name. 1, or 0
// with the error in value: 77 no such function, 85 a graph function of another type, 69 a
// recursion term of another recursion type, 4 a text of 256 bytes or more, 2 any other token.
int prog_function_text(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value);

// Stores text into the graph function or recursion formula whose token is in the buffer (see
// prog_is_formula_target); the buffer then holds the token after the target. Graph mode 11 is
// written when graphs were drawn. 1, or 0 with the error in value.
int prog_store_formula_text(const uint8_t* text, const uint8_t*& cursor, uint8_t* token,
                            CalcValue& value);

// Non-empty text: writes graph function n with the type and sets its select bits; empty text:
// deletes it, its colour back to the default and the graph table gone. 0 or an error code.
[[nodiscard]] int prog_gfunc_store_expr(const uint8_t* text, uint16_t type, int n);
// Writes text as the Xt (first_half 1) or Yt half of parametric function n. 0, or 4.
int prog_gfunc_store_text(const uint8_t* text, int n, int first_half);
// Non-empty text: writes recursion formula 1..3 and selects it; empty text: deletes it, its
// colour back to the default and the recursion table gone. 0, or 4.
int prog_recur_store_text(int formula, const uint8_t* text);
