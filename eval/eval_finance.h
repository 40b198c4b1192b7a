// The financial functions of the evaluator: "Smpl_SI(" .. "Margin(", "Bond_PRC(", "Bond_YLD("
// and "Days_Prd(" (tokens 0xF9A0..0xF9B4, 0xF9B7, 0xF9B8, 0xF9BD) as operands. Each reads its
// arguments at the token cursor, fills a local working record (storage/fin_mem.h) and computes
// its value with the financial calculations of value/finance/. The Cmpd_ functions also read
// "fina_mem" first and write the values they used and the result back into it (not while a
// graph or a solver evaluates); the others leave it alone. The evaluator's operand table of the
// 0xF9 page calls eval_fin_operand. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"
#include "value/eval_operand.h"

struct EvalContext;

// The operand handler: a derivative-carrying operand (tag not 0) is the Syntax error (2);
// otherwise fin_eval_function. 1, or 0 with the error value in the operand.
int eval_fin_operand(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context);

// Reads the arguments behind the function token in the buffer and computes the value into the
// operand: 1 when it holds a value that is no error, 0 with the error value (byte 1 the code).
// The exact-results switch (SystemState byte 98) is 0 for the whole call and restored on every
// path; the busy indicator is started and break checking armed. Errors: 2 for a missing "," or
// a derivative-carrying operand, 16 for an I% of -100 or below and counts or dates out of range,
// 64 for counts or dates with a fraction, 4 when "fina_mem" or the Bond_PRC list cannot be
// made, and the calculations' own codes; an argument that fails keeps the evaluator's error.
// The closing bracket may be left out. On return the buffer holds the token behind the call.
int fin_eval_function(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context);

// I% must be above -100: 1, or 0 with error 16 put into the operand.
int fin_check_rate_arg(const BcdNumber& rate, EvalOperand& operand);
// The integer arguments (P/Y, C/Y, PM1, PM2, date parts): 0 with the integer when value is a
// whole number from 1 to bound; 64 for a fraction, 16 otherwise.
[[nodiscard]] uint16_t fin_integer_arg(const BcdNumber& value, int32_t bound, int32_t& out);
// A P/Y or C/Y value checked as an integer argument (1..9999) into slot: 1, or 0 with the error
// value (64 or 16) in slot.
int fin_arg_cy(const BcdNumber& value, BcdNumber& slot);
// The optional tail ", P/Y [, C/Y]" at the token in the buffer: both 12 first, then each one
// given is read and checked (fin_arg_cy); a missing C/Y stays 12. 1, or 0 with the error in the
// operand.
int fin_parse_periods_tail(FinMem& record, EvalOperand& operand, const uint8_t*& cursor,
                           uint8_t* token, EvalContext& context);
// Kinds of fin_parse_date_arg: any date, a bond's settlement date, a bond's redemption date.
constexpr int FIN_DATE_ANY = 0;
constexpr int FIN_DATE_BOND_START = 1;
constexpr int FIN_DATE_BOND_END = 2;
// "month, day, year" from the token in the buffer: each an integer argument (bounds 12, 31,
// 2099), a "," after month and day (else 2); a day beyond its month's length (February 29 only in
// a year divisible by 4) and a year up to 1900 give 16; the bond kinds take only 1902..2097 and
// not 31 December 2097 (kind 1) or 1 January 1902 (kind 2). 1, or 0 with the error in the
// operand.
int fin_parse_date_arg(int32_t& day, int32_t& year, int32_t& month, int kind, EvalOperand& operand,
                       const uint8_t*& cursor, uint8_t* token, EvalContext& context);
