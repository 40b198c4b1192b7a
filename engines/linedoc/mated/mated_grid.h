// The grid of one matrix or vector shared by the element editor and the read-only matrix view:
// the cell cursor and its window of 5 rows by 4 columns, the drawing of the grid with its row
// and column numbers, brackets and arrows, and the bottom text that shows the selected element
// in full. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// The editor's record (one run of the element editor or the matrix view).
struct MatEditState {
    int32_t code;  // entry code 0..26 (0 Ans)
    int32_t top;   // first shown row, from 1
    int32_t left;  // first shown column, from 1
    int32_t row;   // the cell cursor, from 1
    int32_t column;
    int32_t rows;  // the item's dimensions
    int32_t columns;
    int32_t matrix;  // the matrix flag of the item services (1 matrices, 0 vectors)
};

constexpr int32_t MATED_GRID_ROWS = 5;
constexpr int32_t MATED_GRID_COLUMNS = 4;
constexpr int32_t MATED_BOTTOM_TEXT = 160;
constexpr uint8_t MATED_TEXT_BREAK = 0x0D;  // separates the two lines of a bottom text

// The record of the item of entry code with the cursor on (1, 1); false when the item (the
// matrix in mode 1, the vector in mode 2) does not exist.
[[nodiscard]] bool mated_edit_state_init(MatEditState* state, int32_t code, int32_t mode);
// The keys that re-display the selected element: SHIFT F<>D, F<>D and 31050-31052.
bool mated_is_reformat_key(int32_t key);
// One cursor step for UP, DOWN, LEFT or RIGHT: the cursor walks row by row and wraps from the
// last element to the first (RIGHT) and back (LEFT).
void mated_cursor_move(MatEditState* state, int32_t key);
// The bottom text of the selected element by the display settings ("Mem ERROR" when it cannot
// be read); form_class receives the formatter's form class for the reformatting keys.
void mated_bottom_text(const MatEditState* state, char* text, uint8_t* form_class);
// The bottom text after a reformatting key or command (30026, 30046, 31050-31052); the text is
// left as it was when the key does not apply. True when it changed.
bool mated_bottom_reformat(const MatEditState* state, int32_t key, char* text, uint8_t* form_class);
// The same for any value: its text by the display settings ("Mem ERROR" for null), and the
// text after a reformatting key.
void mated_value_text(const CalcValue* value, char* text, uint8_t* form_class);
bool mated_value_reformat(const CalcValue& value, int32_t key, char* text, uint8_t* form_class);
// The 6-character cell text of a value (room for FMT_CELL_SIZE bytes): in modulus and angle when
// the complex mode is r-angle (setting 2), else plain; an error value shows as " ERROR".
void mated_cell6_text(const CalcValue& value, char* out);
// Draws a bottom text right-aligned on text row 6, or its two parts on rows 5 and 6.
void mated_bottom_draw(const char* text);
// Draws the grid (content area cleared first) and the bottom text; answers the number of rows
// drawn (5, or 4 when the bottom text needs two lines; top follows the cursor then).
// input_row: the fifth grid row is kept for an input line on text row 6.
int32_t mated_grid_draw(int32_t mode, const char* bottom_text, MatEditState* state,
                        int input_row = 0);
