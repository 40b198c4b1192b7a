// The Equation application's mode screens and the grid machinery they share.
//
// Simultaneous and Polynomial modes: a size screen (number of unknowns, degree), a coefficient
// editor over the matrix item SIMLCOEF or POLYCOEF (a grid of 6-character cells, a header band,
// brackets and a value line showing the cursor cell in full), and a result screen over
// SIMLRSLT or POLYRSLT/POLYMULT. The Solver mode lists the variables of the equation EQU_SOLV
// with the search bounds of EQSLVLMT and solves for the variable at the cursor.
//
// Every screen returns the key that ended it: 30002 EXIT, 30029 QUIT (which leaves the mode),
// 1 REPEAT, or 0xFFFF when an error box ended the result screen. Calculator thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engines/linedoc/linedoc_item.h"
#include "number/calc_value.h"

constexpr int32_t EQUA_NO_RESULT = 0xFFFF;

// The view state of an editor grid (one per editor, zeroed when the editor starts).
struct EquaGridView {
    int32_t row;              // cursor row in the matrix, 0-based
    int32_t column;           // cursor column, 0-based
    int32_t previous_row;     // the cursor row before the last move
    int32_t screen_row;       // cursor row within the visible window
    int32_t screen_column;    // cursor column within the visible window
    int32_t first_row;        // first visible matrix row
    int32_t first_column;     // first visible matrix column
    int32_t last_screen_row;  // visible rows - 1 (at most 3)
    int32_t last_screen_column;
    int32_t rows;  // of the matrix item
    int32_t columns;
    uint8_t converted;   // 1 while the value line shows the cell converted by F⇔D
    uint8_t conversion;  // the form class the conversions step from
    CalcValue cell;      // the current cell's value as last shown on the value line
};

// ---- The modes -------------------------------------------------------------------------------

void equa_simul_main();
void equa_poly_main();
void equa_solver_main();

// The coefficient editors; size in/out (set to 0 after DELETE). Answer 2 after DELETE, 30002
// EXIT or 30029 QUIT.
int32_t equa_simul_editor(int& n);
int32_t equa_poly_editor(int& degree);
// The result screens (solve, then show).
int32_t equa_simul_result_screen(int n);
int32_t equa_poly_result_screen(int degree);

// ---- The general solution (equa_general.cpp) -------------------------------------------------

// One line of the general solution of a dependent system.
struct EquaGeneralLine {
    std::array<uint8_t, 260> text;  // label and expression ("X=1−Y"), what COPY stores
    std::array<uint8_t, 256> expr;  // the expression alone, laid out beside the label
    int32_t height;                 // laid-out height + 1 (25 for one text row)
    bool natural;                   // an element is written in natural display
};
using EquaReducedRow = std::array<CalcValue, 7>;

// Each row of the reduced matrix whose first nonzero element is 1 moves to that element's
// column; the other positions become rows of zeros.
void equa_rref_rows_arrange(int n, std::array<EquaReducedRow, 6>& m);
// In place: the two-byte fraction bar 0xE64F becomes 0xD0 and every 0x0D goes.
void equa_text_strip_newlines(uint8_t* text);
// Line i of the arranged reduced matrix: the label, then the constant and the other unknowns
// moved to the right-hand side (a free unknown reads "Z=Z"), and the laid-out height.
void equa_general_expr(int n, int i, const EquaReducedRow& row, EquaGeneralLine& line);
// All n lines from SIMLRSLT; n, or 0 when an element cannot be read.
int equa_general_lines_build(std::array<EquaGeneralLine, 6>& lines, int n);
// The top of line 1: below the non-empty header messages (" Infinitely", " Many Solutions").
int32_t equa_general_first_top();
// The screen: the selected line at top (reversed, scrolled sideways by offset, which is
// clamped), the lines above and below it as far as they fit, the header above line 1, the
// title.
void equa_general_draw(const std::array<EquaGeneralLine, 6>& lines, int selected, int n,
                       uint16_t& offset, int32_t top);
// One line: the label on the expression's baseline at x 18, the expression from x 54.
void equa_general_line_draw(const EquaGeneralLine& line, int32_t top, uint16_t& offset);
// The key loop of the general solution: REPEAT, EXIT, AC, QUIT and EXE end it (their key
// answered); UP and DOWN select, LEFT and RIGHT scroll, COPY stores the selected line.
int32_t equa_general_screen(int n);

// ---- Grids (equa_grid.cpp) ------------------------------------------------------------------

// The visible cells of a grid: 4 rows of 4 coefficient cells, or 5 rows of one result cell.
struct EquaCellCache {
    std::array<std::array<CalcValue, 4>, 5> cells;
};
// Reads rows first_row + 1 .. first_row + k (k 4, or 5 for the result matrices 31 and 33) and
// columns first_column + 1 .. first_column + 4 of the matrix code, as far as they lie within
// rows x columns, into the cache (cell (i, j) from the window's corner). 1, or 0 when an element
// cannot be read.
int equa_grid_read(int code, EquaCellCache& cache, int first_row, int first_column, int rows,
                   int columns);
// The equation-form title of the matrix code (30 by degree, 32 by unknowns) on line 1,
// highlighted; sizes of 7 or more print nothing.
void equa_form_title(int size, int code);
// Headers a, b, c… (or a0…a6 from degree 4) over the visible columns, the row numbers of
// code 32, the underlines below the headers.
void equa_grid_labels(int code, const EquaGridView& view);
void equa_header_underlines(int columns);
// The value line of the editor's cursor cell, formatted by the key (F⇔D, SHIFT F⇔D, ►DMS,
// ENG, ←ENG, or another key for the plain form; conversion keeps the form class): 1 when it
// took lines 6 and 7, else 0 (line 6 blanked when no grid row lies there).
int equa_draw_cell_value(int32_t key, const CalcValue& value, int code, int rows,
                         int last_screen_row, uint8_t& conversion);
// The window of a grid of 4 or more rows after the value line: a two-line value takes line 6,
// so four rows become three (scrolling one row down when the cursor is on the fourth); a
// one-line value gives the fourth row back (scrolling one row up when the window would run
// past the matrix's last row).
void equa_grid_fit_value_line(EquaGridView& view, bool two_lines);
// The editor's value line, the window fitted to it, then the visible cells read into the
// cache and drawn (the cursor cell reversed).
void equa_grid_draw(EquaGridView& view, EquaCellCache& cache, int code, int size, int32_t key);
// The brackets of the coefficient grids: the polynomial's one row of columns coefficients, the
// simultaneous system's visible rows of size rows and size + 1 columns.
void equa_poly_brackets(int columns, int first_column);
void equa_simul_brackets(int size, int last_screen_row, int previous_row, int first_row,
                         int first_column);
// The whole editor screen: title, cells, labels, brackets and the value line of the cursor
// cell (format key: F⇔D, SHIFT F⇔D or another key for the plain form).
void equa_editor_redraw(EquaGridView& view, int size, int code, int32_t key);
// 1 when the value is an error value (its box shown), else 0.
int equa_value_error_show(const CalcValue& value);
// 1 for an item-interface result 0, 1 or 2; else the Memory error box and 0.
int equa_item_result_check(uint8_t result);
// "Delete Coefficients?" Yes (F1) 1, No 0.
int equa_delete_coef_confirm();
// 1 when an element of column 1 of the matrix code is complex, 0 when none, 255 when one
// cannot be read; rows and columns out.
int equa_matrix_has_complex(int code, int& rows, int& columns);
// One result cell (6 or, in a complex column, 14 characters) at row i of the result grid.
void equa_result_cell_draw(const CalcValue& value, int reversed, int complex, int row);
// The value line itself (equa_value_text, equa_value_text_show) is sysui/cell_value_line.h.

// ---- The value line of the result screens (equa_value_line.cpp) -----------------------------

// The value line's record from the settings of the moment: the fraction form, the complex
// mode, the angle unit and the display format; no form chosen yet.
void equa_value_line_init(ResultDisplayState& record);
// F⇔D (30046) or SHIFT F⇔D (30026) on the value of the record: the next form of the value's
// form class, and the record laid out again.
void equa_value_form_set(ResultDisplayState& record, const CalcValue& value, int32_t key);
// Shows a result on the value line, noted as the screen's result for the developer captures.
// Natural display: laid out as a result line whose foot is the top of the function-key bar
// (linear text right-aligned on lines 6 and 7 when it has no layout that fits); linear input:
// the text of the format key (conversion keeps the form class between F⇔D presses). Answers
// the lines it takes beyond one. roots: the value is a polynomial root; its natural layout then
// puts a complex value over one common denominator and keeps both minus signs of a root form
// (the math text's context byte, set for the layout only).
int equa_value_line_show(const CalcValue& value, ResultDisplayState& record, int32_t key,
                         uint8_t& conversion, bool roots);
// The view of a result grid (one column of results: SIMLRSLT or POLYRSLT).
struct EquaResultView {
    int code;            // ITEM_MATRIX_SIMLRSLT or ITEM_MATRIX_POLYRSLT
    int rows;            // results
    int complex;         // 1 when a result is complex
    int row;             // the cursor's result, from 0
    int first_row;       // the first result shown
    int visible;         // results shown
    uint8_t conversion;  // linear input: the value line's form class between F⇔D presses
};
// One step of a result screen after a key: the value line of the cursor's result (the busy
// indicator started first for F⇔D keys in polar complex mode, since a layout can be slow), the
// window of rows fitted around it, the cells, labels, brackets and multiplicity marks. The
// indicator advances while the step works and AC/ON breaks it off: then the view is as it was
// before the step, the Break box has been shown and 0 is answered; else 1.
int equa_result_cursor(ResultDisplayState& line, EquaResultView& view, int32_t key);
// The brackets of a result grid.
void equa_result_brackets(int complex, int rows, int last_screen_row, int first_row);
