// The 24 distribution commands of the calculator's text ("NormPD(" .. "InvHypergeoCD(", tokens
// 0xF980..0xF997) as operands of the evaluator: one routine per family parses the arguments
// from the token text, fills the family's record, runs the entry of dist_entry_table once or
// once per element of a list argument, delivers the value, and hands the record to the STAT
// application's store of result variables. The evaluator's operand tables call the routines.
// The arguments are read with the evaluator's token reader and argument evaluation.
//
// Routines answer 1 with the value in out, or 0 with an error value there: 2 for a missing ","
// or too many arguments, 62 and 9 for list arguments that do not pair, 76 for bounds out of
// order in the full discrete forms, 4 when no list block is left, 1 for AC/ON, and every code
// of the entries. Temporary lists of the arguments are released on every path.
#pragma once

#include <cstdint>

#include "value/eval_operand.h"
#include "value/value.h"

struct EvalContext;

// Token buffer and cursor as the evaluator keeps them: on entry the buffer holds the command
// token (0xF9, b); the argument text follows the cursor. On return the buffer holds the token
// behind the command (its ")" consumed when present).
int dist_cmd_normal(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int dist_cmd_t(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int dist_cmd_chi(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int dist_cmd_f(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int dist_cmd_binomial(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context);
int dist_cmd_poisson(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context);
int dist_cmd_geo(EvalOperand& out, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int dist_cmd_hypergeo(EvalOperand& out, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context);

// The tail argument of InvNormCD at the start of the first argument (its first token in the
// buffer): "L", "C" or "R" in double quotes, or the literals 0, 1, -1 quoted or not, each
// followed by ",". Answers 2 for a quoted tail (cursor and buffer then behind the ","), 1 for an
// unquoted literal and 0 otherwise (cursor and buffer left as they were); tail gets -1 left, 0
// central, 1 right.
int dist_parse_tail(const uint8_t*& cursor, uint8_t* token, int32_t& tail);
// 0 when neither value is a list, or both are lists of one length; otherwise code = 62 (one
// list) or 9 (two lengths) and 1.
int dist_check_list_pair(const CalcValue& second, const CalcValue& first, uint16_t& code);
// Runs entry b - 0x80 with the record once, or once per element of a list argument (each
// element copied into the element field first), and builds the value of the result field: a
// number, or a new list. Then, unless a graph or a solver evaluates, the STAT store. 1, or 0
// with the error value in out.
int dist_apply_unary(const CalcValue& argument, CalcValue& out, uint8_t b, void* record,
                     BcdNumber* element, const BcdNumber* result);
// The same over two arguments; the first decides whether the loop runs per element.
int dist_apply_binary(const CalcValue& first, const CalcValue& second, CalcValue& out, uint8_t b,
                      void* record, BcdNumber* element1, BcdNumber* element2,
                      const BcdNumber* result);
// list = {0, 1, ..., n} for an integer n from 1 to 998 (64 for a non-integer, 16 outside, the
// value's own error; 4 without a block): 1, or 0 with code set.
int dist_make_range_list(CalcValue& list, CalcValue& n, uint16_t& code);
// list = zeros as long as the model list: 1, or 0 with code 4.
int dist_make_zero_list(uint16_t& code, CalcValue& list, const CalcValue& model);
