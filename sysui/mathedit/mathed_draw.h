// Drawing natural-display lines: where a line sits on the screen, the horizontal scroll that
// keeps the cursor in view, the drawing walk itself (through the layout of eval/mathed_layout.h
// and the canvas kept here), the blinking cursor, the scroll marks, and putting the previous
// text back when an edit made the line impossible to lay out.
//
// The display side of the math input editor: it draws through the text and display services,
// which the expression layer below may not reach, so every caller of the layout that wants real
// text widths or drawing passes mathed_display_canvas with the call. Not here: the layout rules
// (eval/mathed_layout.h), the edit keys (mathed_keys.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/mathed_layout.h"

// The content window of a line: x 0-376, rows 0-168.
constexpr int32_t MATHED_WINDOW_RIGHT = 376;
constexpr int32_t MATHED_WINDOW_BOTTOM = 168;
// Width reported for a line that does not fit.
constexpr int32_t MATHED_TOO_WIDE = 377;

// The canvas of the layout walk on the display (text widths and text through the text
// services, fills and lines into display memory, the blinking cursor), for mathed_measure and
// eval_fits_natural. The same record for the whole run.
const MathCanvas* mathed_display_canvas();

// Draws a record's line. edit_mode 1: an input line, left-aligned at origin_x, with the cursor
// kept in view (cursor: the cursor's byte offset); 0: a result line, right-aligned when it fits
// (cursor: the horizontal scroll step in units of 24 pixels, clamped and written back; colours
// and bracket colours are off). draw 0 only measures. Answers 1 when the line fits (width up to
// 376), 0 otherwise; box receives the measured box (width 377 when too wide).
int mathed_draw_buffer(MathEditRecord& record, int edit_mode, int32_t origin_x, uint16_t* cursor,
                       int32_t origin_y, int cursor_scroll, int draw, int bracket_colours,
                       LayoutBox* box);
// Every character of the record's text in palette colour `colour`, the colour codes turned on.
void mathed_colour_all(MathEditRecord& record, int colour);
// A text laid out as an input line at (x, top), all of it in palette colour `colour` (draw 0
// only measures); with keep_undo non-zero the editor's saved undo text survives the layout. The
// box of the layout; an empty or absent text is 18 wide and empty_height high, and so high is a
// layout that measured no height.
LayoutBox mathed_layout_coloured(const uint8_t* text, int colour, int32_t x, int32_t top, int draw,
                                 int keep_undo, uint16_t empty_height);
// The same for a plain text without colours (bracket colours off).
int mathed_draw_text(uint16_t* cursor, LayoutBox* box, const uint8_t* text, int32_t origin_x,
                     int32_t origin_y, int edit_mode, int cursor_scroll, int draw);
// The worker, on mathed_state as the callers set it. When the text cannot be laid out or is
// higher than 360 the undo snapshot is put back first (last_key becomes 0).
int mathed_draw_line(int draw, LayoutBox* box);

// Scroll marks: left at (x, y), right at (359, y), up at (182, top_reserve), down at (182, 148).
void mathed_draw_scroll_left(int32_t y);
void mathed_draw_scroll_right(int32_t y);
void mathed_draw_scroll_up();
void mathed_draw_scroll_down();

// The text-cursor shape for the token at the cursor: the wrap request (SystemState byte 21 = 1)
// is cancelled at a close, separator, closing bracket, end or statement; shape 64 while it
// stands, else the shape of the SHIFT/ALPHA state.
void mathed_cursor_shape();
