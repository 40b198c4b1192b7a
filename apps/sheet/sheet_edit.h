// The cell edit line: the contents of a cell typed on text line 6 of the sheet screen with the
// system's one-line editor, with menus for references ($, :, picking a cell on the sheet), the
// cell functions and the relations. EXE classifies the text as formula ("="), string (a quote
// or an apostrophe) or value, stores it into the current sheet under the sheet's backup,
// recalculates, and moves the cursor as the "Move" setting says. The backup made when a cell is
// stored is left for the editor (sheet_app.h), which deletes it. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/sheet/sheet_view.h"
#include "base/key_codes.h"
#include "number/calc_value.h"

// Entry kinds of sheet_input_kind.
constexpr int SHEET_INPUT_VALUE = 1;
constexpr int SHEET_INPUT_FORMULA = 2;
constexpr int SHEET_INPUT_STRING = 3;

// Results of sheet_cell_edit.
constexpr int SHEET_EDIT_DONE = 0;
constexpr int SHEET_EDIT_CANCELLED = 254;
constexpr int SHEET_EDIT_QUIT = 255;

// The control code of the edit command (as the start key, with kind 0).
constexpr int32_t SHEET_EDIT_KEY = KEY_CTRL_RIGHT;

// How the edit line starts.
struct SheetEditStart {
    int kind;  // 1: key is a character typed first; 0: key is a control code (the edit
               // command fills the line from the cell)
    int32_t key;
    SheetView* view;
    uint8_t flags;  // the cursor cell's flag byte (sheet_cell_flags mode 1)
};

// 1 value, 2 formula, 3 string by the text's first byte.
int sheet_input_kind(const uint8_t* text);
// Inserts the range's name (first corner, ':', other corner, as given) into text at cursor
// (at most 255 bytes kept) and answers the position behind it.
int32_t sheet_range_text_insert(const SheetView& range, uint8_t* text, int32_t cursor);
// Completes the brackets a formula leaves open (the implied ones first), within 255 bytes.
void sheet_formula_brackets_complete(uint8_t* text);
// Runs the edit line: 0 stored (or EXE on an empty line), 254 cancelled, 255 QUIT.
int sheet_cell_edit(const SheetEditStart& start, CalcValue* value_out, uint8_t* text_out);
// Picks a cell (or, after CLIP, a range) on the sheet and inserts its name into text at
// *edit_cursor: 0 inserted, -1 QUIT, -2 cancelled. preset: the pick starts on a cell even when
// the view's cursor is on a header strip.
int sheet_ref_pick(int32_t edit_column, int32_t* edit_cursor, const SheetView& view, uint8_t* text,
                   int preset);
