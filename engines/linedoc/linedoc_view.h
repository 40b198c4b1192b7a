// The open line document on the screen: the 384 x 168 content area below the status bar is a
// window on a vertical strip of lines of different heights. linedoc_state keeps the current
// line and the y of its top; every other line's place follows from the heights. Here: keeping
// that y sensible (view fitting, line moves, following the edit cursor), drawing the lines by
// type and the scroll bar at x 378-383. Calculator thread only.
#pragma once

#include "base/key_codes.h"

#include <cstdint>

constexpr int32_t LINEDOC_AREA_HEIGHT = 168;
constexpr int32_t LINEDOC_RESULT_RIGHT = 377;
constexpr int32_t LINEDOC_SCROLLBAR_X = 378;

// Line-move keys beside the system's cursor keys.
constexpr int32_t LINEDOC_MOVE_TOP = 7;
constexpr int32_t LINEDOC_MOVE_BOTTOM = 8;
constexpr int32_t LINEDOC_MOVE_UP = 24;
constexpr int32_t LINEDOC_MOVE_DOWN = 25;

// Clears the content area and draws the document around the current line (drawn as current
// when draw_current is set), then the scroll bar and the status icons: the base-n icon outside
// the notebook, the current line's memo icon in it. The chosen colour and the colour-selection
// mode come from the editor's shared line state (linedoc_line_shared).
void linedoc_redraw(int draw_current);
// Draws line n with its top at content row y; 1 when a picture line with its own colours was
// drawn (the screen then needs the full-colour mode), else 0.
int linedoc_draw_line(int32_t n, int32_t y, int is_current);
// A title longer than this many characters shows only its first this-many bytes.
constexpr int32_t LINEDOC_TITLE_SHOWN_BYTES = 8;
// The box of strip line record with its top at content row y, without its title: white inside,
// the strip application's icon in its place at x 308 and a line before it at x 305; the current
// strip has a 4-pixel blue frame and its title's place overlaid with a cyan checker, any other a
// black outline with a one-pixel shadow.
void linedoc_draw_strip_box(const uint8_t* record, int32_t y, int is_current);
// Puts the current y where the current line is seen and no empty space is left below the
// document's end or above its start. clamp: a line above the area comes down to row 0.
void linedoc_view_fit(int clamp);
// Moves between lines by the key (up, down, top, bottom, page up, page down).
void linedoc_cursor_move(int32_t key, int32_t* wanted_column);
// While a line is edited: scrolls so that its cursor row stays seen. line_type: the line's type
// word; d: the content y of the cursor row's top as the drawing placed it; h: the height of the
// line. A text line is kept with the row inside rows 0-144; another line also keeps a row of
// itself above and below the cursor row seen while it reaches beyond the area. 1 when y changed.
int linedoc_view_follow_cursor(uint32_t line_type, int32_t d, int32_t h);
// The scroll bar from the heights.
void linedoc_draw_scrollbar();
// Fills the scroll bar's place (x 378-383, content rows 0-167) white.
void linedoc_draw_scrollbar_frame();
// Fill the band of width x height pixels at (x, y) white, or complement it; both are clipped to
// content rows 0-167.
void linedoc_clear_band(int32_t y, int32_t x, int32_t height, int32_t width);
void linedoc_invert_band(int32_t y, int32_t x, int32_t height, int32_t width);
// The stop line with its top at content row y: a 378 x 12 picture at x 0, white with a red bar
// whose ends taper.
void linedoc_draw_separator(int32_t y);
constexpr int32_t LINEDOC_SEPARATOR_WIDTH = 378;
constexpr int32_t LINEDOC_SEPARATOR_HEIGHT = 12;
// The number of characters in the first n bytes of text (a two-byte character counts once);
// 0 for n = 0.
int32_t linedoc_text_width_prefix(int32_t n, const uint8_t* text);
