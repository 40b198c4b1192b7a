// Natural-display layout: one recursive walk lays a natural text out as boxes. Plain tokens are
// set as text, brackets grow to the height of what they enclose, and every template (roots,
// powers, fractions, integrals, sums, derivatives, lists, matrices, logarithms with a base) has
// a layout routine of its own that measures its slots with the walk. The walk measures, draws,
// finds the cursor's pixel position, or finds the position of a slot nearest to the cursor, by
// the layout mode of mathed_state.
//
// Each template, bracket group and slot is measured once per top-level call: the boxes of the
// slots are kept while a call lasts, so the walk that places and draws them reuses them instead
// of measuring again, and the box of a power's base is the box the walk has just made for the
// element before the head. The cost of a call is linear in the size of the text at every
// nesting depth.
//
// Drawing goes through the display side's canvas, which the caller passes with each top-level
// call (the display side's is mathed_display_canvas, sysui/mathedit/mathed_draw.h); the walk
// itself never touches display memory. With a null canvas nothing is drawn and widths are
// counted as whole character cells; heights, depths and whether a text can be laid out at all
// never depend on widths.
//
// Not here: where a line sits on the screen, its scrolling and scroll marks, the text cursor's
// shape (the display side's drawing of natural lines). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/mathed_text.h"

// A measured box: depth is the part of the height below the axis.
struct LayoutBox {
    uint16_t width;
    uint16_t height;
    uint16_t depth;
};
static_assert(sizeof(LayoutBox) == 6);

// The fonts of the walk (mathed_state.font).
constexpr uint8_t MATHED_FONT_NORMAL = 24;
constexpr uint8_t MATHED_FONT_SMALL = 18;
// A box higher than this cannot be shown.
constexpr int MATHED_MAX_HEIGHT = 360;
// More nested templates than this cannot be shown.
constexpr int MATHED_MAX_DEPTH = 13;
// Stack room below which the walk gives up.
constexpr int MATHED_STACK_GUARD = 2000;

// What the display side provides for drawing. Coordinates are content coordinates after
// scrolling; the canvas clips to the line window (x 0-376, rows 0-168).
struct MathCanvas {
    // Width in pixels of a text in the normal (small 0) or small font (small 1).
    int32_t (*text_width)(const uint8_t* text, int small);
    // Draws a text with the top-left corner of its first cell at (x, y), in the colours of the
    // attribute byte; characters left of x 0 are skipped one by one, the text is cut after the
    // last character that ends by x 376.
    void (*draw_text)(int32_t x, int32_t y, const uint8_t* text, int small, uint8_t attr);
    // Fills a rectangle (corners included) with a palette colour.
    void (*fill)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour);
    // A one-pixel line in a palette colour.
    void (*line)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour);
    // The blinking text cursor for the cursor's token: left x, top row, the text row y and the
    // height.
    void (*cursor)(int32_t x, int32_t top, int32_t row, int32_t height);
};

// Lays out the text from p at (x, y), y being the axis, by mathed_state's layout mode and font;
// the box receives the measured box. Answers the position where the walk stopped (the end of
// the text, a slot close or separator, or a closing bracket that belongs to an opener before
// it), or null when the text cannot be laid out: less than 2000 bytes of stack, more than 13
// nested templates, a template higher than 360, a list or matrix inside a list or matrix, a
// template or other than a plain integer in the whole part of a mixed fraction, a power on a
// power's exponent, a structure code where no template expects it, an unmatched list or matrix
// close. In MATHED_LOCATE mode cursor_x and cursor_y receive the cursor's position; in
// MATHED_NEAREST nearest_position receives the stop of [nearest_first, nearest_last] closest
// to that position. p must lie in mathed_state.text. canvas: what the walk measures text widths
// with and draws on, for this call only (null: cell widths, nothing drawn).
const uint8_t* mathed_measure(const uint8_t* p, LayoutBox* box, int32_t x, int32_t y,
                              const MathCanvas* canvas);

// True when the text can be laid out and is at most 360 pixels high; the box receives the
// measured box, its width by the canvas's text widths (null: cell widths; whether the text fits
// never depends on them). Measures in the normal font with the editor's own pointers left as
// they were.
bool eval_fits_natural(const uint8_t* text, LayoutBox* box, const MathCanvas* canvas);

// Merges another box into a box standing beside it: the widths add, the larger part above and
// the larger depth are kept.
void mathed_box_merge(LayoutBox* box, int32_t width, int32_t height, int32_t depth);

// The empty box of the current font: {0, 24, 9}, or {0, 17, 5} in the small font.
LayoutBox mathed_empty_box();
