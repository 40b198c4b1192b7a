// The random numbers of the expression language: Ran# with its sequence digit, RanInt#(,
// RanList#(, RanBin#(, RanNorm#( and RanSamp#(. One generator serves them all: a 32-bit
// xorshift whose state is a decimal number in [0, 1), seeded from the tick count, except the
// numbered sequences Ran# 1 .. Ran# 9, which restart from fixed seeds and repeat. The state and
// the sequence digit (SystemState byte 60) persist between calls. Not here: the operand
// wrappers that refuse a derivative-carrying operand (the evaluator's).
#pragma once

#include <cstdint>

#include "eval/calculus/calc_expr.h"
#include "number/number_forms.h"
#include "value/value.h"

// The last value produced with all its digits; 0 means no state yet.
extern BcdNumber random_state;
// Puts the generator back as at program start (state 0); the sequence digit is a setup byte.
void random_state_reset();

// out = the next value after s. 0 with out = error 3 when s lies outside [0, 1].
int calc_random_step(const BcdNumber& s, BcdNumber& out);

// Ran#: reads the token after Ran# (a sequence digit or not) and leaves the next token in the
// buffer. 1 with the value cut to 10 decimals in out, 0 with error 62 for a malformed digit.
int calc_ran(CalcValue& out, const uint8_t*& cursor, uint8_t* token);
// Ran# as the other commands draw it: no digit, the full-precision value; an error number of
// CALC_ERR_BREAK when AC/ON ends the wait for a tick count to seed it (which sleeps through the
// host while the count's low 16 bits are 0).
BcdNumber calc_ran_draw();

// One value of RanInt#(a, b), RanNorm#(σ, μ) and RanBin#(n, p); 1, or 0 with the error in out.
int calc_ranint(CalcValue& out, const BcdNumber& a, const BcdNumber& b);
int calc_rannorm(const BcdNumber& sigma, CalcValue& out, const BcdNumber& mu);
int calc_ranbin(CalcValue& out, const BcdNumber& n, const BcdNumber& p);

// A list of count values of the command (the token's trail byte: 0x87 RanInt#, 0x88 RanList#,
// 0x89 RanBin#, 0x8A RanNorm#). For RanList# second is the sequence m (an integer from 1 to 9,
// else 64 or 16) and every element is Ran# followed by the text at arg_text: a literal digit
// is that repeatable sequence, and a further digit, '.' or exponent after it is error 62 (null:
// the tick-seeded generator). 1 with a new real list in result, 0 with the error value.
int calc_random_list(const BcdNumber& count, CalcValue& result, const BcdNumber& second,
                     const BcdNumber& first, uint8_t command, const uint8_t* arg_text);
// n elements drawn from list, with replacement (m = 0) or without (m = 1). The source list's
// temporary block is released on success and on failure. 1 with the new list, 0 with the error.
int calc_ransamp(CalcValue& list, const BcdNumber& n, const BcdNumber& m, CalcValue& result);

// The argument parsers of RanInt#(, RanList#(, RanBin#(, RanNorm#( (token in the buffer) and
// RanSamp#(: arguments evaluated on the caller's context, a closing ')' consumed. 1/0.
int calc_random_cmd(const uint8_t*& cursor, CalcValue& result, uint8_t* token,
                    EvalContext& context);
int calc_ransamp_cmd(EvalContext& context, const uint8_t*& cursor, CalcValue& result,
                     uint8_t* token);
