// The linear calculation screen of the calculation application: 7 rows of 21 cells (screen
// rows 24-191) holding the earlier lines and results, the input line being edited, and its
// bookkeeping. The input line is kept as tokens; its display characters and their colours are
// derived from the tokens after every change, so the three can never disagree.
//
// Operations here: creation and reset, laying the input line onto the rows (wrapping at 21
// cells, a CR or Disps ending a row, scrolling the rows when the line passes row 7), drawing,
// bracket colours, putting and deleting tokens, and moving the cursor. The calculation
// application's linear face executes, recalls history and runs its key loop over it (its own
// folder); the program's input command edits its typed line with it. Positions count from 1 as
// the screen counts its rows and columns. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/prog_text_screen.h"
#include "number/calc_value.h"

constexpr int32_t RUNMAT_ROWS = 7;
constexpr int32_t RUNMAT_COLUMNS = 21;
constexpr int32_t RUNMAT_LINE_MAX = 255;  // bytes of one input line
// Display characters of a line: at most 255 tokens of at most 15 characters each.
constexpr int32_t RUNMAT_DISP_MAX = RUNMAT_LINE_MAX * 16;
// A row whose first byte is this shows "No Solution" against the right edge.
constexpr uint8_t RUNMAT_ROW_NO_SOLUTION = 0xFF;

struct RunMatScreen {
    int32_t tok_cursor;      // cursor byte position in the tokens, 1-based
    int32_t tok_end;         // token length + 1
    int32_t disp_cursor;     // cursor character index in the display characters, 1-based
    int32_t disp_end;        // display characters + 1
    int32_t col;             // cursor column 1..21
    int32_t row;             // cursor row 1..7
    int32_t start_row;       // row of the input line's first row (below 1 once scrolled off)
    int32_t line_bottom;     // last row the input line occupied when last laid out
    int32_t line_fresh;      // the line is new: cursor keys recall history
    int32_t history_browse;  // a recalled line is shown read-only
    int32_t history_index;   // the recalled line, 0 none
    int32_t select_active;
    int32_t sel_anchor_tok;
    int32_t basen;
    int32_t result_shown;
    int32_t error_edit;
    int32_t quiet;  // many tokens go in at once: lay out without drawing
    int32_t result_at_bottom;
    int32_t down_sum;     // cells passed by the down key so far
    int32_t result_kind;  // 0 value, 1 Done, 2 the run's own text
    int32_t result_rows;
    int32_t result_row;         // first row of the result shown last
    int32_t result_conversion;  // display conversion of the value shown last
    uint8_t result_form;        // form class of the value as shown last (the conversion keys')
    uint8_t rows[RUNMAT_ROWS][RUNMAT_COLUMNS * 2];  // cells; a two-byte character takes two
    uint8_t colours[RUNMAT_ROWS][RUNMAT_COLUMNS];
    uint8_t marked[RUNMAT_ROWS][RUNMAT_COLUMNS];  // cells of the selection, drawn inverted
    uint8_t result_text[64];
    uint8_t tokens[RUNMAT_LINE_MAX + 1];
    CalcValue last_value;
};

// The screen as a display character: one or two bytes, the colour of its cell.
struct RunMatChar {
    uint8_t bytes[2];
    uint8_t width;   // bytes used
    uint8_t colour;  // ColorCode
    int32_t token;   // byte offset (0-based) of the token it belongs to
};

// Creates the screen: white content area, blank rows, an empty line on row 1. 0.
int runmat_screen_init(RunMatScreen* screen);
// AC: white area, an empty line on row 1, every flag cleared.
void runmat_screen_reset(RunMatScreen* screen);
// Starts a new empty input line on the current row (result_at_bottom cleared). Unless a result
// is shown, the rows are blanked as well; the display is not touched.
void runmat_line_reset(RunMatScreen* screen);
// Draws the 7 rows and places the text cursor at (col, row) unless a result is shown or a
// history line is browsed.
void runmat_screen_redraw(const RunMatScreen* screen);
// Places the cursor for the state (hidden while a result is shown or a line browsed).
void runmat_cursor_place(const RunMatScreen* screen);

// The display characters of the tokens (at most max), with bracket colours; answers the count.
int32_t runmat_display_chars(const uint8_t* tokens, RunMatChar* out, int32_t max);
// Rows the display characters of the tokens take (21 a row; a CR or Disps ends a row): 42
// characters take 2 rows, 43 take 3. The cursor behind a full row is not counted.
int32_t runmat_line_rows(const uint8_t* tokens);
// Lays the input line onto the rows from start_row, scrolling so that the cursor's row is on
// screen, and draws unless quiet.
void runmat_line_layout(RunMatScreen* screen);
// Scrolls the rows up by one (row 7 blank); start_row follows.
void runmat_scroll_up(RunMatScreen* screen);
// 1 when row 7 holds anything.
int runmat_bottom_row_used(const RunMatScreen* screen);
// The 7 x 21 cell colours between the screen and a program text screen: direction 0 copies the
// screen's colours into both colour planes of the text screen, 1 copies plane A back.
void runmat_copy_colours(ProgTextScreen* text, RunMatScreen* screen, int direction);

// Puts a token (one byte, or lead << 8 | trail) at the cursor by the insert mode: appended at the
// end, inserted in insert mode, over the whole token at the cursor in overwrite mode. 0; a
// refused token changes nothing. Refused: a token that would make the line longer than 255
// bytes, CR on a full line, and on a Base-N screen Exp . [ ] { } and the functions that have no
// integer meaning (sqrt, (-), squares, inverse trigonometry, cube root, reciprocal, e^, ^, 10^,
// x-th root, fraction, pi, Mat, i, List, angle, Vct); there log, ln, sin, cos and tan give the
// hexadecimal digits B to F (0x1B-0x1F). A CR typed in overwrite mode moves on to the row's CR
// or Disps (a Disps stays a Disps) or to the end of the text and goes there.
int runmat_line_input(RunMatScreen* screen, uint16_t code);
// DEL: the token under the cursor in overwrite mode; at the end of the line or in insert mode the
// token before the cursor, or, at the start of the line, the one under it. Bytes removed, 0 when
// nothing was.
int runmat_ctx_delete(RunMatScreen* screen);
// The width of the token at the 1-based token position pos (for LEFT and CLIP LEFT the token
// ending before pos): its display characters when chars is 1, else its bytes; 0 for none.
int32_t runmat_token_width(int32_t pos, const RunMatScreen* screen, int32_t key, int chars);
// One token forward or back. Each answers the cells moved: the token's width plus, when a CR or
// Disps is crossed, the blank cells up to column 21. Forward for the down keys (DOWN, CLIP
// DOWN) is undone, answering 0, when down_sum and the cells would pass 21. quiet lays out
// without drawing; back stops at line_start (a byte offset).
int32_t runmat_ctx_cursor_forward(RunMatScreen* screen, int32_t key, int quiet);
int32_t runmat_ctx_cursor_back(RunMatScreen* screen, int32_t key, int32_t line_start);
// Puts col at the end of the text shown on the row (on its CR or Disps, or at most column 21);
// answers it.
int32_t runmat_col_to_line_end(int32_t row, RunMatScreen* screen);
// The cursor keys inside the line: LEFT and RIGHT one token; UP back and DOWN forward while the
// running sum of the cells passed stays within a row (UP does nothing before the second token,
// DOWN nothing while a result is shown or at the end). in_input: called by the '?' input (the
// caller sends the keys of a fresh line to the history recall instead).
void runmat_ctx_edit(RunMatScreen* screen, int32_t key, int in_input);
// runmat_ctx_edit from the calculation screen.
void runmat_ctx_move(RunMatScreen* screen, int32_t key);
// X,θ,T: the variable of the function type, or the digit A in Base-N mode.
void runmat_xtheta_key(RunMatScreen* screen);
// Moves the cursor to the byte offset (0-based) of the tokens.
void runmat_cursor_to(RunMatScreen* screen, int32_t offset);
// Replaces the line by the tokens, laid out from row 1 on a cleared screen, cursor at offset.
void runmat_line_show_from_top(RunMatScreen* screen, const uint8_t* tokens, int32_t offset);
