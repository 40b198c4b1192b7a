// The element editor of one matrix or vector: the grid with its cell cursor, typing a value
// into a cell (evaluated as a command line and stored on EXE), inserting, deleting and
// appending rows and columns, the row-operation dialog (mated_rowop.h) and the display forms of
// the selected element. Opened from the list screen (mated.h) and returning to it.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/mated/mated_grid.h"

// Results of mated_cell_input.
enum MatedInputResult : int {
    MATED_INPUT_STORED = 0,
    MATED_INPUT_QUIT = -1,
    MATED_INPUT_NOTHING = -2,
    MATED_INPUT_EMPTY = -6,
    MATED_INPUT_MENU_CODE = -15,  // a menu control code ended the input (left in *key)
};

// Runs the editor on the matrix (mode 1) or vector (mode 2) of entry code 0..26 until EXIT or
// QUIT; an absent item shows "No Data" and returns at once.
void mated_cell_editor(int32_t mode, int32_t code);
// Codes 4..9 (delete, insert, add a row; the same for a column) at the cursor: 0, or 4 when an
// item service failed (Memory ERROR). Refused without a word: deleting the only row or column,
// growing past 999.
int mated_rowcol_edit(int32_t command, MatEditState* state, int matrix);
// Typing into the cursor's cell: first_key_given 1 starts with the character in *key, 0 edits
// the current element's text. Answers a MatedInputResult.
int mated_cell_input(MatEditState* state, int32_t mode, int first_key_given, int32_t* key);
