// The spreadsheet's sheet screen: the header strips with the sheet name, column letters and row
// numbers, the grid of 4 columns by 5 rows with each cell's colours and contents, the cursor,
// selection and paste-block frames, and the contents line (text line 6) with the cursor cell's
// formula or value or the selected range's name. Also sheet_print_right, the right-aligned
// print of one text line.
//
// Geometry in screen coordinates (x 0..383, y 0..215): header strips y 24..45 and x 1..45;
// cell (c, r) of the window, c 1..4 and r 1..5, fills x 84c-37..84c+45, y 24r+23..24r+45;
// grid lines at x 46 + 84k and y 46 + 24k. Texts use content coordinates (screen y - 24).
//
// Reads the view (sheet_view.h), the current sheet's cells through the display window, the
// attribute array and the conditional formats; changes nothing but the display. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "apps/sheet/sheet_view.h"
#include "number/calc_value.h"

constexpr uint16_t SHEET_HEADER_RGB = 0x07FF;
constexpr int32_t SHEET_CONTENTS_LINE = 6;  // text line of the contents and edit line
constexpr int32_t SHEET_CONTENTS_Y = 144;   // its content row

// Left and top screen pixel of window cell (c, r), 1-based.
inline int32_t sheet_cell_x(int c) {
    return 84 * c - 37;
}
inline int32_t sheet_cell_y(int r) {
    return 24 * r + 23;
}

// The whole screen for the view. command: the key or menu command that led to the redraw (0
// none; the format-conversion keys pick the contents line's conversion). With "Show Cell"
// "Value" the cursor cell's converted text goes to text_out (when not null, 64 bytes) and,
// unless keep_value is set, its value to value_out (when not null).
void sheet_screen_draw(const SheetView& view, CalcValue* value_out, int32_t command, int keep_value,
                       uint8_t* text_out);
// Header strips, sheet name, grid lines and cell backgrounds, then the header texts.
void sheet_grid_frame_draw(const SheetView& view);
// Row numbers and column letters (white on the black of selected ones).
void sheet_headers_text_draw(const SheetView& view);
// The selection's name on the contents line (names of whole rows, columns and the whole sheet
// left out when flag is set) and the frames of the selection and of a pending paste block.
// paste_style 0 or 1 picks the paste block's outline.
void sheet_selection_draw(int flag, const SheetView& view, int paste_style);
// The cursor frame around window cell (c, r).
void sheet_cell_frame_draw(int c, int r);
// Prints text right-aligned in the 21 columns of the current text line (blanks first).
void sheet_print_right(const uint8_t* text);
// The range's name, "A1:B3" (corners as given) into out (12 bytes).
void sheet_range_name(int first_column, int first_row, int last_column, int last_row, uint8_t* out);
