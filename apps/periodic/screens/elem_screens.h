// The screens of the periodic table, each run with its own keys until the user leaves it. The
// results follow the add-in's convention: -2 after EXIT, -1 after QUIT (a screen left with QUIT
// makes every screen under it return -1 too). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "storage/periodic/periodic_item.h"

// Codes of the function-key menus of the screens (the key wait hands them on as control codes).
enum ElemCommand : int32_t {
    ELEM_CMD_RESET = 1,
    ELEM_CMD_DETAIL = 2,
    ELEM_CMD_LARGE = 4,
    ELEM_CMD_SEARCH_NAME = 6,
    ELEM_CMD_SEARCH_SYMBOL = 7,
    ELEM_CMD_SEARCH_NUMBER = 8,
    ELEM_CMD_SEARCH_WEIGHT = 9,
    ELEM_CMD_TRANSITION = 11,
    ELEM_CMD_ALKALI = 13,
    ELEM_CMD_ALKALINE_EARTH = 14,
    ELEM_CMD_HALOGEN = 15,
    ELEM_CMD_NOBLE_GAS = 16,
    ELEM_CMD_RARE_EARTH = 18,
    ELEM_CMD_STORE = 19,
    ELEM_CMD_INITIAL = 20,
};

constexpr int ELEM_EXIT = -2;
constexpr int ELEM_QUIT = -1;
constexpr int ELEM_NOT_OPENED = -6;

// The periodic table (its cursor starts on hydrogen, no group highlighted).
int elem_table_screen();
// Draws the highlight of a group bit (0: none) over the table and its legend row.
void elem_group_colouring(uint8_t group_bit);

// The large view over the main grid; the cursor and the window origins go in and come back.
int elem_large_view(int& column_origin, int& row_origin, int& column, int& row);
// The series zoom (series -1 lanthanoids, -2 actinoids) with its own cursor (column 1-5, row
// 1-3): 0 after NORMAL, -2 after EXIT, -1 after QUIT.
int elem_series_zoom(int& column, int& row, int series);
// The detail page of a cell (kind 0 the main grid, 1 and 2 the series, as elem_cell_element):
// its answer for an element, -6 for an empty cell or a marker.
int elem_detail_open(int row, int column, int kind);

// The detail page of element n for a record already merged with the user's values, updated in
// place when the user changes it: -2 after EXIT or EXE, -1 after QUIT.
int elem_detail_screen(ElementRecord& record, int n);
// Edits the record's weight text from a first key (a character when first_is_char is 1): 0 when
// a new text was accepted, -2 EXIT, -1 QUIT, -6 when the first key starts no edit.
int elem_weight_edit(ElementRecord& record, int first_is_char, KeyCode first_key);

// The search of kind 1 (name), 2 (symbol), 3 (atomic number) or 4 (weight): the element chosen,
// or 0. Other kinds answer the kind itself.
int elem_search(int kind);

// The export of the table to a sheet: -12 after an export, -6 after a failed one (its error
// shown), -2 after EXIT, -1 after QUIT.
int elem_export_screen();
// Writes the table into the sheet of the name: 0, or 4 when a write failed.
int elem_export_sheet(const char* name);
