// The statistics list editor's table of List 1 to List 26 of the current list
// file, four lists side by side, with the head row ("List n"), the sub-name row (while the Sub
// Name setup item shows it) and the element rows; its drawing, its cursor and the cell input
// that types a value, a list expression or a sub-name into the cursor's cell. The key loop and
// the menus that drive it are stat_list_editor.h. The lists themselves are list
// items of folder main (storage/list_items.h); the editor keeps no copy of them.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "number/calc_value.h"

// Rows of the table: the head row, the sub-name row and elements 1..999.
constexpr int32_t STAT_ROW_HEAD = 0;
constexpr int32_t STAT_ROW_SUBNAME = -1;
constexpr int32_t STAT_ROW_LAST = 999;
constexpr int32_t STAT_LISTS = 26;
constexpr int32_t STAT_VISIBLE_LISTS = 4;

// The bottom line's text: a value text may take two lines (a line break inside).
constexpr int32_t STAT_BOTTOM_TEXT = 160;

// The editor while it runs.
struct StatEditor {
    int32_t mode;         // 0, 1, 2 or 10 (stat_list_editor.h)
    int32_t list;         // cursor list 1..26
    int32_t row;          // cursor row: -1, 0, 1..999
    int32_t first_list;   // first visible list 1..23
    int32_t top;          // first visible element row
    int32_t length;       // element count of the cursor list
    int32_t list_file;    // the list file seen at the last frame
    bool graph_shown;     // a graph screen asked to be shown again
    bool bottom_current;  // bottom holds the text of the cursor cell
    char bottom[STAT_BOTTOM_TEXT];
    uint8_t form_class;  // the form the bottom text shows, for the next reformatting key
};

// Whether the sub-name row is shown (the Sub Name setup item on).
bool stat_subname_shown();
// Element rows the table shows: five, four with the sub-name row, one fewer when the bottom
// text takes two lines.
int32_t stat_visible_rows(const StatEditor& e);
// The editor on List 1, row 1, the window at the top; the list file of the settings.
void stat_editor_reset(StatEditor& e);
// Reads the cursor list's length again and keeps the cursor inside 0..length + 1 (at most 999)
// and the window around it.
void stat_editor_refresh(StatEditor& e);
// Cursor keys: UP and DOWN through the rows (repeated: two rows, no wrap), LEFT and RIGHT
// through the lists.
void stat_cursor_move(StatEditor& e, KeyCode key, bool repeated);

// The text of the cursor cell for the bottom line: the element's value text ("Mem ERROR" when
// it cannot be read), the sub-name on the sub-name row, nothing on the head row or past the end.
void stat_bottom_text(StatEditor& e);
// A reformatting key on an element row (eval/format_reformat.h: mixed/improper, fraction/decimal,
// degrees-minutes-seconds, exponent steps): the bottom text shows the element in that form and
// stays until the cursor moves. The last three are refused for a value that is not a
// non-negative real while the complex mode is polar. true when the text changed.
bool stat_bottom_reformat(StatEditor& e, int32_t key);
// The whole table and the bottom line.
void stat_editor_draw(StatEditor& e);

// Black grid lines at x 37, 121, 205, 289 and 373, 136 + 8 rows pixels down, a line under the
// head row and, with the sub-name row, another under it.
void disp_table_grid4_draw(int32_t rows, int subname_shown);
// The 6-character cell text of a value (" ERROR" for an error value) into text (32 bytes); the
// polar form while the complex mode is r∠θ.
void stat_cell_value_text(const CalcValue& value, char* text);
// The row number n right-aligned to end at x 36 in the band of table row b (0 the first element
// row band under the head rows).
void stat_row_number_draw(int32_t n, int32_t b);

// Whether a typed character starts the cell input: 13 and 14 (the store arrow) would end the
// line at once, and do nothing.
constexpr bool stat_char_starts_input(KeyCode c) {
    return c != 13 && c != 14;
}

// Results of stat_cell_input.
enum StatInputResult : int {
    STAT_INPUT_STORED = 0,
    STAT_INPUT_QUIT = -1,
    STAT_INPUT_EXIT = -2,
    STAT_INPUT_EMPTY = -6,
};
// Typing into the cursor's cell, started by the character in key (first_is_char 1) or with the
// cell's current text (0, the EDIT command). EXE stores: a sub-name (24 when another list has
// it), the list of a head-row expression (66 for another result), a value at an element row
// (the list created when absent); an evaluation error shows its box and the input goes on.
int stat_cell_input(StatEditor& e, int first_is_char, KeyCode key);
