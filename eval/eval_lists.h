// List and matrix operands: list and matrix literals (the brace and bracket forms and the
// two-dimensional forms of the math input editor), references to the stored lists, matrices and
// vectors with their single elements, and the list and matrix functions Augment(, List->Mat(,
// Mat->List(, Dlist, Max(, Min(, Mean( and Median(. Every list or matrix they produce lives in a
// fresh temporary block; stored items are copied, never referenced. Not here: the table rows
// and their derivative-order wrappers (eval_operands.cpp), the matrix and list arithmetic (the
// value layer), the statistics behind Mean( and Median( (statlib).
//
// Handlers follow the evaluator's convention: kind 4 (operand, cursor, token, context), the
// token buffer holding the operand's first token and the cursor behind it; they leave the token
// that follows the operand in the buffer. 1 on success, 0 with the error value in the operand;
// every temporary block taken on the way is freed on failure.
#pragma once

#include <cstdint>

#include "eval/eval_core.h"
#include "value/eval_operand.h"
#include "value/value.h"

// Limits of lists and matrices written in an expression.
constexpr uint16_t EVAL_LIST_MAX = 999;
constexpr uint16_t EVAL_MATRIX_DIMENSION_MAX = 999;

// List-element mode: while bit 0x10 of SETUP byte 74 is set, the graph engine draws one curve
// per list element and list operands give the element at eval_list_element_index (from 1)
// instead of the whole list. The graph engine writes both.
constexpr uint8_t EVAL_STATE_LIST_ELEMENT_MODE = 0x10;
extern uint16_t eval_list_element_index;

// --- Handler bodies ----------------------------------------------------------------------------

// '{' and 0x7F5C: the list of the elements (complex storage from the first complex element).
int eval_op_list_literal(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                         EvalContext& context);
// '[' and 0x7F5D: the matrix of the rows (all of one length, else 91).
int eval_op_matrix_literal(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                           EvalContext& context);
// List n (0x7F51) and List1-List6 (0x7F6A-0x7F6F): the stored list, or List n[i] one element.
int eval_op_list(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                 EvalContext& context);
// Mat (0x7F40) and Vct (0x7F84) with a letter, X or Ans: the stored item, or Mat A[i, j] one
// element. Vct is refused in examination mode (95).
int eval_op_mat(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
int eval_op_vct(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context);
// Augment( (0x7F49): two matrices side by side, or two lists one after the other.
int eval_op_augment(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context);
// List->Mat( (0x7F4A): lists of equal length as the columns of a matrix.
int eval_op_list_to_mat(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context);
// Mat->List( (0x7F4B): one column of a matrix as a list.
int eval_op_mat_to_list(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context);
// Dlist (0x7F52, no parenthesis): the differences of neighbouring elements.
int eval_op_dlist(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context);
// Max( (0x7F20), Min( (0x7F2D), Mean( (0x7F2E), Median( (0x7F2F) of one list, or of two lists
// (element-wise larger and smaller; for Mean( and Median( the second list holds frequencies).
int eval_op_list_stats(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context);

// --- Supporting operations ---------------------------------------------------------------------

// Room of a string argument, its terminating 0 included.
constexpr size_t EVAL_STRING_ARG_BYTES = 256;
// A string argument (the token in the buffer is its first) into buffer (EVAL_STRING_ARG_BYTES,
// zero-terminated): a literal, read up to its closing quote or the statement end and cut to
// the room; or Str n, read by the program's string evaluator (eval_string_expression). The
// token after the argument is left in the buffer. 1, or 0 with the error in result: Syntax
// ERROR for anything else, the evaluator's error for a bad or missing Str n.
int eval_parse_string_arg(uint8_t* token, CalcValue& result, const uint8_t*& cursor,
                          uint8_t* buffer);

// The list number behind List (the token at the cursor, or in the buffer when fetch_first is
// 0): 1..26, 0 for Ans, or a negative error code. Forms: one or two digits; Ans; a variable A-Z,
// X, r or θ holding an integer 1..26; with names_allowed a name (a literal or Str n, read by
// eval_parse_string_arg, cut to 8 bytes) compared with the sub-names of lists 1 to 26. With
// name_out (9 bytes) a name not found takes the first empty list (Memory ERROR when there is none)
// and the name is copied to name_out; without it, No Data. Leaves the token after the reference in
// the buffer.
int eval_parse_list_ref(uint8_t* token, const uint8_t*& cursor, int fetch_first, char* name_out,
                        int names_allowed);
// One list argument of a list function: List n, List1-List6, a list literal, or (with
// names_allowed) a list number; anything else is 66. 1 with the list (a new block) in result.
int eval_read_list_arg(uint8_t* token, const uint8_t*& cursor, CalcValue& result,
                       EvalContext& context, int names_allowed);
// The stored list number (1..26 of the current list file, 0 the answer list) copied into a new
// block: 1, or 0 with the error in out (77 missing, 4 no block).
int eval_fetch_list(int number, CalcValue& out);
// The stored matrix (matrix 1) or vector (0) of the item number (1..26 for A-Z, 80 for X, 0 for
// Ans) copied into a new block, likewise.
int eval_fetch_matrix(int number, int matrix, CalcValue& out);
// The item number of a letter token after Mat or Vct: 1..26 for A-Z, 80 for X, 0 for Ans; -1 for
// any other token.
int eval_matrix_item_number(const uint8_t* token);
// Element index (from 1) of a list value into result (both parts when complex); 0 when out of
// range.
int eval_list_element(int index, CalcValue& result, const CalcValue& list);
// Element (row, column), both from 1, of a matrix value into result (both parts when complex);
// 0 when the value is no matrix or the place lies outside it.
int eval_matrix_element(int row, int column, CalcValue& result, const CalcValue& matrix);
// The largest (or smallest) element of a list value, the first of equal ones; complex storage
// compares moduli. An error value for no list, an empty one (4) or elements that cannot be
// compared (3). Max( and Min( of one list, and the spreadsheet's CellMax( and CellMin(.
CalcValue eval_list_extreme(const CalcValue& list, bool largest);
// The header of a matrix value: mark 0x30 when real_or_complex is 1, else 0xB0.
void eval_make_matrix_value(CalcValue& result, int real_or_complex, McsHandle block, uint16_t rows,
                            uint16_t columns);
