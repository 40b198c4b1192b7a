// What EXE does on a calculation line of a line document: the line is evaluated, its result
// line written or rewritten below it, every further calculation line re-evaluated down to the
// next separator or the end, the history of the math face kept at 61 lines, and each value
// stored as the answer. Also the layout of a result (its text and size) and the answers the
// evaluator takes from the document while one of its lines is evaluated: Ans, List Ans and
// Mat Ans come from the nearest result line above the current line. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/linedoc_item.h"
#include "number/calc_value.h"

// Lines the math face's history keeps.
constexpr int32_t LINEDOC_HISTORY_LINES = 61;
// Conversion kinds an evaluation reports beside the display conversions of a result (5, 8-11):
// a+bi and polar; EXE keeps them as the result's own complex mode instead.
constexpr uint8_t LINEDOC_CONVERSION_RECT = 6;
constexpr uint8_t LINEDOC_CONVERSION_POLAR = 7;

// Messages that stand in a result line for a list or matrix too large to lay out.
constexpr int32_t LINEDOC_MSG_LIST_RESULT = 1287;     // "List Result"
constexpr int32_t LINEDOC_MSG_MAT_RESULT = 1288;      // "Mat Result"
constexpr int32_t LINEDOC_MSG_MAT_VCT_RESULT = 2251;  // "Mat/Vct Result": one row or column

// EXE on the current line. The key code becomes 30099 (redraw and wait), or 30004 (EXE) with the
// cursor on the last result when that result is too large to show in full, so that the editor
// opens its viewer next; on an evaluation error the error box was shown and the answer is the
// character position of the error in the line (else -1).
int32_t linedoc_exec_line(int32_t* key);
// Evaluates one line's text. 1 with the value (stored as the answer) and the conversion kind; 0
// with the error value and *stop the byte offset where reading stopped.
int linedoc_eval_line(const uint8_t* text, CalcValue& out, uint8_t* conversion, int32_t* stop);
// Lays out a result: its text (math text when it has one, else the linear text) and size into
// the display state. 1 math layout, 0 linear or replacement text.
int linedoc_draw_math_line(uint8_t* text, ResultDisplayState* display, const CalcValue& value);
// The linear text of a result value by the display state's conversion (degrees-minutes-seconds,
// the exponent steps, the fraction and decimal forms), written with the settings the result was
// computed under. text: at least FMT_TEXT_SIZE bytes.
void linedoc_result_text(const CalcValue& value, const ResultDisplayState& display, char* text);
// At editor start, for each line n: a list of at most 20 elements or a matrix of at most 6 x 6
// held by result line n whose text no longer lays out (256 bytes or more) takes the size of the
// name it shows instead, one text row high, so that the document's line sizes match what is
// drawn. Other lines are left as they are.
void linedoc_result_fit(int32_t n);
// The message a list or matrix result shows in place of its elements.
int32_t linedoc_replacement_message(const CalcValue& value);
// True for a list or matrix result that its line cannot show in full: more than 20 elements, more
// than 6 rows or columns, or no natural layout (natural: linedoc_draw_math_line's answer).
bool linedoc_result_too_large(const CalcValue& value, int natural);
// The answers of the open document (what linedoc_eval_line hands the evaluator for the time bit
// 0x08 of the expression flags is set, eval/linedoc_answers.h): the number of the nearest result
// above the current line (0 when none), and the nearest list or matrix (0 and error 77 when
// none).
int linedoc_answer_lookup(CalcValue& out);
int linedoc_last_answer(CalcValue& out);
int linedoc_last_answer_matrix(CalcValue& out, int flag);
// 1 when the token needs a left operand.
int linedoc_is_operator_token(uint16_t code);
