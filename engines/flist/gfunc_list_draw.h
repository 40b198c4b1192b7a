// Drawing the graph-function list and moving over it: the title row, the rows with their
// labels, expressions, line-style glyphs and screen marks, in the two input modes of the
// system: natural display (expressions laid out in two dimensions, rows of different heights,
// the list scrolled by pixels; the list area is content rows 24..168) and linear input (one
// text row a list row, six rows on a page).
//
// Content coordinates. Not here: the model (gfunc_list.h), editing (gfunc_edit.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/gfunc_list.h"

constexpr int32_t GFUNC_LIST_TOP = 24;
constexpr int32_t GFUNC_LIST_BOTTOM = 168;
constexpr int32_t GFUNC_EMPTY_ROW_HEIGHT = 24;

// The first row of a linear page: function and part (1 the Xt row).
struct GfuncLinearPage {
    int32_t function;
    int32_t first_part;
};

// The title row (content row 0) of the profile's list; 0 when the application has no title.
int gfunc_list_title_draw(const GraphProfile& profile);

// Natural display: the height of a row laid out (24 for an empty row) and the whole visible
// list around the cursor (highlight: the cursor row in reverse; without it the cursor row is
// left for the editor).
int32_t gfunc_row_height(int n, int first_part);
void gfunc_list_draw_math(const GraphProfile& profile, const GfuncListCursor& cursor,
                          int highlight);
// The width of a row laid out (18 for an empty row).
int32_t gfunc_row_width(int n, int first_part);
// A text laid out in natural display without drawing: its height and width in pixels (24 and 18
// for an empty or absent text). Either out may be null.
void gfunc_expr_layout_size(int32_t* height, const uint8_t* text, int32_t* width);
// The y of the label of a row that starts at top, so that it stands on the expression's
// baseline line (height + top - depth - 15 of the layout); top itself for an empty text.
// keep_undo: the math editor's saved undo text survives the layout.
int32_t gfunc_expr_layout_top(const uint8_t* text, int keep_undo, int32_t top);
// Draws one natural row (function n, its Xt row when first_part for a parametric one) at top:
// label, expression, line-style glyph and screen mark, in reverse in its colour when
// highlighted. Answers its height.
int32_t gfunc_list_draw_row(const GraphProfile& profile, int n, int first_part, int32_t top,
                            int highlight);
// The whole list around the cursor with the cursor row highlighted.
void gfunc_list_layout(const GraphProfile& profile, const GfuncListCursor& cursor);
// Redraws only the cursor row, highlighted, with the SHIFT/ALPHA state off while it is drawn;
// then the title.
void gfunc_list_draw_cursor_line(const GraphProfile& profile, const GfuncListCursor& cursor);
// The title row with the print state saved and restored around it.
void gfunc_list_title_redraw(const GraphProfile& profile);
// COPY: the cursor row's text (a parametric row's own part) becomes the clipboard text in the
// natural form. 1, or 0 after the Memory ERROR box.
int gfunc_cursor_copy(const GfuncListCursor& cursor);
// Moves the cursor row's top so that the row lies in the list area and no empty space shows
// at the bottom while rows are hidden above.
void gfunc_list_fit_cursor(GfuncListCursor& cursor);
// While a line is edited in place: moves the list (list_top, the edited row's top) so that the
// editor's cursor at cursor_y stays in the list area from area_top down; line_height is the
// edited row's height. 1 when the list moved.
int gfunc_scroll_keep_cursor(int32_t area_top, int32_t& list_top, int32_t line_height,
                             int32_t cursor_y);
// Lays the cursor row out as the editor does with its cursor at the line's start, and moves
// the list so that this start is in view (a selection of the row begins there).
void gfunc_cursor_edit_layout(GfuncListCursor& cursor);
// Moves the cursor by a key (up, down, 7 top, 8 bottom, 30052/30053 pages, 12297 down without
// the partial scroll); no_wrap keeps it at the ends.
void gfunc_list_scroll_key(GfuncListCursor& cursor, int key, int no_wrap);

// Linear input: the page of six rows from function with part (0 the Xt row of a parametric
// function, 1 its Yt row), the cursor on cursor_function's row cursor_part.
void gfunc_list_draw(const GraphProfile& profile, int function, int part, int cursor_function,
                     int cursor_part);
// Linear input: the page of six rows from page.
void gfunc_list_draw_linear(const GraphProfile& profile, const GfuncLinearPage& page,
                            const GfuncListCursor& cursor);
// Moves the cursor up (30018) or down (30023) and keeps the page in step.
void gfunc_list_move_cursor(GfuncListCursor& cursor, GfuncLinearPage& page, int key, int no_wrap);
// After function's type changed under the cursor (a deletion that makes it one line): the
// cursor goes to the function's first line; in linear input the page keeps its place unless
// its top line was on the function.
void gfunc_list_relayout_function(GfuncListCursor& cursor, GfuncLinearPage& page, int function,
                                  int linear);
// The page that ends with the last row of function 20 (six rows when the list has them);
// answers the part of function 20's last row (0 the Yt row of a parametric function, else 1).
int gfunc_list_bottom_page(GfuncLinearPage& page);
// The text row (1..6) of the cursor on the page; 0 when it is not on it.
int gfunc_linear_row_of(const GfuncLinearPage& page, const GfuncListCursor& cursor);

// The line-style glyph (66 x 18) of style code at (x, y) in the colour; style 0 and unknown
// codes draw Normal.
void gfunc_draw_style_glyph_at(uint8_t style, int32_t x, int32_t y, int colour);
// The line-style glyph of a style (unknown codes draw Normal) in the colour. mode 0 (the
// linear lists): the text line is padded with blanks three columns past the text cursor (to
// column 21 at most; reversed when highlighted) and the glyph drawn 18 pixels left of x and 3
// below y. mode 1: at (x, y). highlight: the glyph's area (66 wide; 18 rows in mode 0, 33 in
// mode 1) is shown in reverse in the colour.
void gfunc_draw_style_glyph(uint8_t style, int mode, int32_t x, int32_t y, int highlight,
                            int colour);
// The glyph of a natural list row at x 288 (306 in the recursion list), 3 below the row top;
// style 0 draws Normal, a code that is no line style leaves the place blank.
void gfunc_draw_style_glyph_math(const GraphProfile& profile, uint8_t style, int32_t top,
                                 int colour);
// The row label of function n at (x, y) in the colour.
int32_t gfunc_label_draw(const GraphProfile& profile, int n, int first_part, int editing, int32_t x,
                         int32_t y, int colour);
// 1 when the profile's list shows the line-style column.
int gfunc_style_column_shown(const GraphProfile& profile);

// The list as the list screens show it: the linear page, or the natural list fitted around the
// cursor with its row highlighted; then the F-key bar.
void gfunc_list_show(const GraphProfile& profile, GfuncListCursor& cursor,
                     const GfuncLinearPage& page, bool linear);
// The cursor moved by a cursor or scroll key in the form of the list.
void gfunc_list_cursor_key(GfuncListCursor& cursor, GfuncLinearPage& page, int key, bool linear);
