// The spreadsheet editor's cursor record: which part of the sheet the screen shows, where the
// cursor stands, what is selected and which paste block is framed; its reset, the scrolling that
// keeps the cursor inside the shown window, and the "Go To" popup that moves the cursor to a
// typed cell. The cell display, the edit line, the range commands and the editor loops read and
// change it. Not here: drawing (sheet_screen.h). Calculator thread only.
#pragma once

#include <cstdint>

// The editor's cursor record: 16 words (32 bytes).
struct SheetView {
    int16_t rows_shown;     // 5 (4 while the edit line needs line 5)
    int16_t first_column;   // first column shown, 1..23
    int16_t first_row;      // first row shown, 1..1000 - rows_shown
    int16_t cursor_column;  // 1..26; 0 on the row-number strip
    int16_t cursor_row;     // 1..999; 0 on the column-letter strip
    int16_t idle_mark;      // 0 while a selection is being made, 1 otherwise
    int16_t anchor_column;  // the selection's first corner
    int16_t anchor_row;
    int16_t end_column;  // the selection's other corner (moves with the cursor)
    int16_t end_row;
    int16_t selected;            // 1 while a range is selected
    int16_t block_first_column;  // the frame of the paste destination
    int16_t block_first_row;
    int16_t block_last_column;
    int16_t block_last_row;
    int16_t block_shown;  // 1 while that frame is shown
};
static_assert(sizeof(SheetView) == 32);

constexpr int16_t SHEET_VIEW_ROWS = 5;
constexpr int16_t SHEET_VIEW_COLUMNS = 4;
constexpr int16_t SHEET_VIEW_LAST_FIRST_COLUMN = 23;  // column W: the window ends at Z

// The record as at the application's start: 5 rows, A1 shown first and the cursor on it, no
// selection, no paste block.
void sheet_view_init(SheetView& view);
// First column, first row, cursor column and cursor row to 1.
void sheet_view_reset(SheetView& view);
// Moves the shown window the least so that the cursor cell lies in it (a cursor on a header
// strip keeps that coordinate's window), within the sheet's limits.
void sheet_view_follow(SheetView& view);
// Puts the cursor on the cell and scrolls as Go To does: the cell becomes the first shown
// column and row where the sheet's end allows it.
void sheet_view_jump(SheetView& view, int column, int row);
// Starts a selection at the cursor cell (anchor and end there).
void sheet_view_select_start(SheetView& view);
// Ends any selection.
void sheet_view_select_end(SheetView& view);
// The selection's ordered corners, or the cursor cell without a selection.
void sheet_view_range(const SheetView& view, int& first_column, int& first_row, int& last_column,
                      int& last_row);

// Reads a cell name as Go To takes it: a letter A..Z and one to three digits giving a row
// 1..999, nothing else. true with the cell.
bool sheet_cell_name_parse(const uint8_t* text, int& column, int& row);

// The "Go To" popup: a field of 4 characters (digits and letters) under the prompt "Cell:".
// EXE on a valid name moves the cursor there (and the selection's end, while selecting) and
// answers 0; any other text shows the Range ERROR box and keeps the field. -2 EXIT, -1 QUIT.
// pop_menu: the menu that the JUMP submenu pushed is popped before returning.
int sheet_goto_dialog(SheetView& view, int selecting, int pop_menu);
