// Prepared expressions of a running program: an expression that a loop evaluates again and again
// (the expression statement, the conditions of If, While and LpWhile) keeps the evaluator's
// prepared form (eval/eval_prepared.h) from its first evaluation and replays it on the next
// passes instead of parsing its text again. A replay gives what a parse of the text gives, so
// the run is the same either way.
//
// Forms are kept by the address of the expression's first byte in a few slots shared by every
// frame. A form is used again only while the text it was made from is still there byte for byte
// (the program text may move in main memory or another text may come to lie at that address)
// and while the parse-time settings it was made under (the Base-N mode, the evaluation
// restrictions) are unchanged; otherwise the slot is made anew. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// As eval_at_cursor(token, out, cursor, 1): evaluates the expression at the cursor with a fresh
// context, through its prepared form when one is kept. out receives the value or the error
// value; cursor and token are left at the token that ended the expression. 1 on success, 0 on
// failure.
int prog_eval_prepared(uint8_t* token, CalcValue& out, const uint8_t*& cursor);

// Drops every kept form (a new run starts with none).
void prog_prepared_reset();
