// The values of cells for formulas: what a reference to a cell gives the evaluator, evaluating
// the referenced formula first when its value is not known yet (recursively, with circular
// references detected by the cells' evaluation states), the stack guard that turns a reference
// chain deeper than the stack into a deferred evaluation, and the range functions CellSum( to
// CellMedian( over a block of cells. Every operation works on the current sheet (the name in
// the current-sheet record, sheet_items.h).
//
// Errors are values: a failing reference gives an error value in the evaluator's slot and the
// first error code of the pass in sheet_calc_error, which the recalculation reports. Calculator
// thread only; the evaluator runs nested inside these operations.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_refs.h"
#include "number/calc_value.h"
#include "number/number_forms.h"

// Codes of the values made here beside the system's own.
constexpr uint16_t SHEET_ERR_CIRCULAR = 34;
constexpr uint16_t SHEET_ERR_STRING_CELL = 32;  // the cell holds a string: a string result
constexpr uint16_t SHEET_ERR_NOT_READY = 31;    // a string cell inside a larger expression
constexpr uint16_t SHEET_ERR_COMPLEX = CALC_ERR_NOT_REAL_NUMBER;

// The stack room an evaluation step needs; below it the step is deferred.
constexpr int SHEET_STACK_GUARD = 4224;

// sheet_eval_flags.
constexpr uint16_t SHEET_EVAL_DEFERRED = 0x0001;  // a reference chain ran too deep
constexpr uint16_t SHEET_EVAL_PENDING = 0x0002;   // the recalculation deferred a cell itself

// Function codes of sheet_range_to_list: the trail bytes of CellSum( .. CellMedian( (0x7F page).
constexpr uint8_t SHEET_CELL_SUM = 0xE9;
constexpr uint8_t SHEET_CELL_PROD = 0xEA;
constexpr uint8_t SHEET_CELL_MIN = 0xEB;
constexpr uint8_t SHEET_CELL_MAX = 0xEC;
constexpr uint8_t SHEET_CELL_MEAN = 0xED;
constexpr uint8_t SHEET_CELL_MEDIAN = 0xEE;
constexpr int SHEET_RANGE_MAX_CELLS = 999;

// The first error code of a pass (0 none); codes go in only while it is 0.
extern int32_t sheet_calc_error;
extern uint16_t sheet_eval_flags;
// The cell whose evaluation a too-deep chain deferred (SHEET_EVAL_DEFERRED).
extern SheetCell sheet_deferred_cell;

// A range of cells {first column, first row, last column, last row}, corners in any order.
struct SheetRange {
    int16_t first_column;
    int16_t first_row;
    int16_t last_column;
    int16_t last_row;
};

// Records code as the pass's error when none is recorded yet.
void sheet_calc_error_note(int code);
// The error value of a code (0xF0, code, then zeros).
BcdNumber sheet_error_value(uint16_t code);
// The sheet the evaluation works on: the current-sheet record's name.
const char* sheet_eval_name();

// The value of a referenced cell into out (12 bytes): a formula cell is evaluated first when
// Auto Calc is on and its value is not known in this pass. An empty cell gives 0 and the answer
// empty_result; otherwise 1 when the value is no error, 0 when it is one.
int sheet_cell_value_for_eval(BcdNumber& out, SheetCell cell, int empty_result);
// sheet_cell_value_for_eval with the stack guard and the deferred evaluation around it.
int sheet_cell_value_guarded(SheetCell cell, BcdNumber& out);
// Evaluates a formula text (behind its "=") of the cell and stores the result into the cell:
// mode 0 as a command line (the program interpreter's command runner), any other mode as an
// expression. 0 done, 4 failure (out holds the value or the error value).
int sheet_cell_ref_eval(BcdNumber& out, SheetCell cell, const uint8_t* text, int mode);
// The range function of the code over the range into out: 1 done, 0 error (out holds it).
int sheet_range_to_list(const SheetRange& range, uint8_t code, BcdNumber& out);
// Reads the reference at the start of a formula text ('$' marks allowed, two-byte tokens are no
// reference): 1 with the cell, the cursor behind it; 0 after showing the Syntax ERROR box.
int sheet_ref_parse(const uint8_t*& cursor, SheetCell& cell);
// Reads one reference operand of a condition text from an evaluator token stream (the current
// token in token, the cursor behind it) and gives the cell's value: 1 done; 0 for no reference,
// a row of 0 or above 999, a range, or a token behind it that does not end an operand.
int sheet_ref_operand_read(SheetCell& cell, const uint8_t*& cursor, uint8_t* token, BcdNumber& out);
// Clears the evaluation globals (a new pass).
void sheet_eval_reset();
