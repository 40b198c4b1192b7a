// The numeric function operands (Pol(, Rec(, logab(, RndFix(, MOD(, MOD_Exp(, GCD(, LCM(, the
// spread of a list, CrossP(, DotP(, Angle(, PxlTest(, the random functions and the list of
// modes), the string functions that give numbers (StrLen(, StrCmp(, StrSrc(, Exp() and the
// spreadsheet's cell operands. Each reads its own arguments with nested evaluations, checks them
// and calls one service. Every handler answers 1 with the value in the operand, or 0 with the
// error value; the temporary blocks of the arguments are freed on every path. Not here: the
// operand tables and their wrappers (eval_operands.cpp).
#pragma once

#include <cstdint>

#include "eval/eval_core.h"
#include "value/eval_operand.h"

// Pol( and Rec( (the token in the buffer).
int eval_op_pol_rec(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context);
// logab(: derivative-carrying operands pass through (the operand's tag is kept).
int eval_op_logab(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context);
int eval_op_rndfix(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context);
int eval_op_mod(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int eval_op_mod_exp(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context);
// GCD( and LCM(, nested calls included.
int eval_op_gcd_lcm(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context);
// StdDev(, Variance( and their population forms.
int eval_op_spread(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context);
// Norm( and UnitV(.
int eval_op_vector_one(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context);
// CrossP(, DotP( and Angle(.
int eval_op_vector_pair(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context);
int eval_op_pxltest(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context);
// PxlTest( reads the graph planes (graph_pxltest, storage/graph/graph_plane_store.h): 1 for a
// lit program pixel (row, column), 0 for a clear one; No Data while no graph screen was drawn.
// Ran#, RanInt#( .. RanList#( and RanSamp#(.
int eval_op_ran(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);
int eval_op_random_cmd(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context);
int eval_op_ransamp(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context);
// Mod (the statistics' list of modes).
int eval_op_stat_modes(EvalOperand& operand);

// StrLen(, StrCmp(, StrSrc( and Exp(.
int eval_op_string_function(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                            EvalContext& context);
// A cell value through '$', and CellSum( .. CellMedian(, CellIf(: valid only while the
// Spreadsheet application runs.
int eval_op_cell(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                 EvalContext& context);
int eval_op_cell_range(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);
int eval_op_cell_if(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context, uint32_t flags);
// True while the running application is the Spreadsheet.
bool eval_sheet_running();
// A letter token (or the X token) with the cursor behind it: 1 when, in the Spreadsheet, a row
// (or '$' and a row) follows directly, so that it starts a cell reference; -1 for the X token
// there (a Syntax ERROR); 0 for an ordinary variable.
int eval_sheet_letter_is_cell(const uint8_t* token, const uint8_t* cursor);
// The cell reference that starts at the letter in token.
int eval_op_sheet_letter(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                         EvalContext& context);

// The string of a string argument read into buffer (256 bytes), zero-terminated, with the token
// behind it loaded: a literal, Str n, a string function or a join of them, through the program
// interpreter's string evaluator (eval_string_expression), which refuses anything that starts
// no string. step_first: the string starts at the next token rather than the one in the buffer.
// 1, or 0 with the error value in result (Syntax ERROR when the evaluator names none).
[[nodiscard]] int eval_read_string(CalcValue& result, uint8_t* token, const uint8_t*& cursor,
                                   uint8_t* buffer, int step_first);
