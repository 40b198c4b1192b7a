// Drawing plain text lines (LINE_TEXT): rows of 21 cells of 18 x 24 pixels laid out by the wrap
// rule (linedoc_textwrap.h), each character in its own text and marker colour, the CLIP
// selection shown inverted or as a colour preview, and the blinking cursor of the edited line.
// Not here: the wrap rule itself, the other line types (linedoc_view.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/mathed_text.h"

// Selection kinds of a line.
constexpr int LINEDOC_SEL_NONE = 0;
constexpr int LINEDOC_SEL_INSIDE = 1;      // inside this line
constexpr int LINEDOC_SEL_TO_END = 2;      // from a point to the line's end
constexpr int LINEDOC_SEL_FROM_START = 3;  // from the line's start to a point
constexpr int LINEDOC_SEL_WHOLE = 7;
// Selection kinds of a row (beside NONE and WHOLE).
constexpr int LINEDOC_ROW_TO_COLUMN = 4;    // row start .. end column
constexpr int LINEDOC_ROW_BETWEEN = 5;      // start column .. end column
constexpr int LINEDOC_ROW_FROM_COLUMN = 6;  // start column .. row end

// Bounds of a line's selection: columns count characters within their rows; the end row and
// column are those of the cell before the selection's end (the end column is -1 when the
// selection ends at the start of its row: nothing of that row is selected).
struct LinedocSelBounds {
    int32_t start_column;
    int32_t end_column;
    int32_t start_row;
    int32_t end_row;
};

// Room for 21 display characters of two bytes each and the terminator.
constexpr int32_t LINEDOC_ROW_DISPLAY_BYTES = 49;
// Room for the characters of one row (21 of at most two bytes, a swallowed space) and the
// terminator.
constexpr int32_t LINEDOC_ROW_TEXT_BYTES = 48;

// The display text of one row's characters (row_text, zero-terminated): each character replaced
// by its display text, stopping when 21 columns are filled; a display text that does not fit in
// the remaining columns is cut to them. out holds LINEDOC_ROW_DISPLAY_BYTES bytes.
void linedoc_text_row_display(uint8_t* out, const uint8_t* row_text);
// The attribute bytes that go with linedoc_text_row_display: one per display byte, taken from
// the attribute of the character shown (null attributes: all default), the default for the
// rest of the LINEDOC_ROW_DISPLAY_BYTES bytes.
void linedoc_text_row_colours(const uint8_t* row_text, const uint8_t* attributes, uint8_t* out);
// Draws one row from x 0 at content row y by its row selection kind (0 none, 4 to the end
// column, 5 start to end column, 6 from the start column, 7 whole), padded with blanks to 21
// columns; then x 382-383 are painted white beside it. attributes go with row_text byte by byte.
void linedoc_text_row_draw(int32_t end_column, const uint8_t* row_text, int32_t y, int kind,
                           int32_t start_column, int colour_mode, uint8_t colour,
                           const uint8_t* attributes);
// The display text of the character at p into out (TOKEN_TEXT_BUFFER bytes): a printable
// character shows itself, a command token its token text.
void linedoc_char_shown(const uint8_t* p, uint8_t* out);
// Fills the 256 attribute bytes with the default and clears the colour flag.
void linedoc_attr_reset(MathEditRecord* record);
// The selection kind of line n (the current line's text and cursor given), with its bounds.
int linedoc_text_selection_kind(LinedocSelBounds* bounds, const uint8_t* text, int32_t n,
                                int32_t cursor);
// The selection kind of one row of a line of that kind.
int linedoc_text_row_selection(int line_kind, const LinedocSelBounds* bounds, int32_t row);
// Draws characters from x at content row y, each with its attribute byte; selected draws them
// in the selection style (0 inverted, 1 marker preview, 2 text colour preview, 3 own colours)
// with the chosen colour. Answers the x after the last character.
int32_t linedoc_text_draw_coloured(const uint8_t* text, int32_t x, int32_t y,
                                   const uint8_t* attributes, int selected, uint8_t colour,
                                   int style);
// Draws a text line's record at content row y; with cursor_flag the blinking cursor is placed at
// the cursor offset. Answers the height in pixels.
int32_t linedoc_text_line_draw(const MathEditRecord* record, int32_t n, int32_t y, int32_t cursor,
                               int cursor_flag, int colour_mode, uint8_t colour);
