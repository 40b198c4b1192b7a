// Condition texts of conditional formats and their evaluation: the texts built from a "Value Of
// Cell" condition (between, not between, equal ... less or equal), the forms decided here
// because the evaluator cannot decide them (a text literal against a string cell, ERROR and
// BLANK), the evaluation of "Expression" conditions, and the check of a value typed into the
// conditional-format dialog. Texts are token strings of at most 262 bytes.
//
// Results of the evaluations: 1 decided (out holds the value; non-zero means met, and an error
// value carries its code on, 1 being Break), 0 not met, 2 a syntax error of kind 31 (counts as
// not met). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_refs.h"
#include "number/number_forms.h"

constexpr uint32_t SHEET_COND_TEXT_BUFFER = 263;
// The operator characters of the comparisons.
constexpr uint8_t SHEET_CHAR_LE = 0x10;
constexpr uint8_t SHEET_CHAR_NE = 0x11;
constexpr uint8_t SHEET_CHAR_GE = 0x12;
// The keywords.
constexpr uint16_t SHEET_TOKEN_ERROR = 0xF97B;
constexpr uint16_t SHEET_TOKEN_BLANK = 0xF97C;
constexpr uint16_t SHEET_TOKEN_AND = 0x7FB0;
constexpr uint16_t SHEET_TOKEN_OR = 0x7FB1;

// Special-form results.
constexpr int SHEET_SPECIAL_TRUE = 1;
constexpr int SHEET_SPECIAL_FALSE = 0;
constexpr int SHEET_SPECIAL_NONE = -1;

// The stored number 1 and 0.
BcdNumber sheet_true_value();

// Builds the condition text of comparison kind 1..8 from the cell text and the values into
// destination (263 bytes); another kind leaves it unchanged.
void sheet_cond_text_build(uint8_t* destination, const uint8_t* cell, int kind, const uint8_t* v1,
                           const uint8_t* v2);
// The cell part of a built text into destination (kind 1: between the first two "≤"; kind 2:
// in front of "<"; others: in front of the kind's operator); another kind does nothing.
void sheet_cond_cell_part(const uint8_t* text, uint8_t* destination, int kind);
// The special forms at the cursor (leading "=" skipped): 1 true, 0 false, -1 no special form.
// mode 1 an Expression, 2 a value comparison (a literal alone is true there).
int sheet_cond_special_eval(BcdNumber& out, const uint8_t* cursor, int mode);
// A built value-comparison text: 1, 0 or 2 (see above).
int sheet_cell_formula_eval(const uint8_t* text, BcdNumber& out, SheetCell cell);
// An Expression condition: as sheet_cell_formula_eval, leading "=" skipped, and a complex
// result, a string result or 0 counting as not met.
int sheet_cond_expr_eval(const uint8_t* text, BcdNumber& out, SheetCell cell, int mode);
// Builds and evaluates the texts of a Value Of Cell condition: 1, 0 or 2.
int sheet_cond_text_eval(const uint8_t* v1, const uint8_t* v2, BcdNumber& out, int kind,
                         const uint8_t* cell_text, SheetCell cell);
// Checks a value or expression typed into the dialog (parts joined by And or Or): 3 keep the
// text as typed, 1 use the value in out, 2 a syntax error, 0 an invalid value.
int sheet_cond_value_check(const uint8_t* text, BcdNumber& out, SheetCell cell, int mode);
