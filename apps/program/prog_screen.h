// The program text screen: the 7-row, 21-column text output of a run, kept in a record that the
// caller owns (the calculation screen and the Program application keep one each), and drawn onto
// the display's content area at text rows 1 to 7. The record and its reset sit in the
// line-document engine (prog_text_screen.h), which the calculation screen shares. Here: printing
// token texts and values into it, new rows with scrolling, clearing and drawing, and the "- Disp -"
// mark. Not here: the statements that print (prog_run.h, prog_locate.h), the result screens of
// lists, matrices and graphs. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/prog_text_screen.h"
#include "number/calc_value.h"

// Fills the display with white, blanks the cells, zeroes plane A, output row 1, overdraw off.
void prog_textscreen_clear(ProgTextScreen& screen);
// Makes the output row available: a row 1..7 is blanked; at row 8 the rows scroll up one (cells
// and plane A), row 7 is blanked and the output row becomes 7 (redrawn when asked).
void prog_textscreen_newline(ProgTextScreen& screen, int redraw);
// Draws the 7 rows at text rows 1..7.
void prog_textscreen_draw(ProgTextScreen& screen);
// White content area, then the rows; with the overdraw flag the bottom row is blanked.
void prog_textscreen_redraw(ProgTextScreen& screen);
// The first row of a text of `rows` rows written from the output row: the rows scroll up (cells
// and plane A, plane B too with mode -1 or both words set) until it fits above row 8.
int prog_textscreen_make_room(ProgTextScreen& screen, int rows, int mode);
// Writes the token text [text, end) (end null: up to its NUL) as display text: new-line and
// Disps tokens end a row, 21 columns a row, only the last 7 rows of a long text. With a non-zero
// mode the text starts at the output row, scrolling as needed, and the output row moves behind
// it; refresh sends the display to the host. Answers the new output row.
int32_t prog_textscreen_print(const uint8_t* text, const uint8_t* end, ProgTextScreen& screen,
                              int mode, int refresh);
// The display text of tokens until 21 columns are filled or a new-line or Disps token comes, into
// out (room for 43 bytes); answers the number of columns.
int prog_text_fit_row(uint8_t* out, const uint8_t* tokens);
// The characters of the display text of row (1..7), two bytes per cell, into out (43 bytes).
void prog_textscreen_row_text(const ProgTextScreen& screen, int row, char* out);

// Prints a value text (ASCII or calculator characters, one CR may split it into two lines)
// right-aligned on the output row(s), opening new rows behind it. printed_rows: 0 on a first
// print, then set to the number of lines; on a re-print the rows are written again in place.
void prog_print_value_right(const char* text, ProgTextScreen& screen, int& printed_rows);
// Draws message 1290 ("- Disp -") on the output row.
void prog_show_disp_mark(const ProgTextScreen& screen);
// Draws message 2163 right-aligned on the output row and marks it as a message row.
void prog_textscreen_no_solution(ProgTextScreen& screen);
// Writes message 1289 ("Done", right-aligned) into the output row and opens the row after it.
void prog_textscreen_done(ProgTextScreen& screen);
