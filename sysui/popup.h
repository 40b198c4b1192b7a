// Popups: the framed white windows drawn over the content area, their geometry by size, the
// frame, the save stack that keeps the screen beneath up to five nested popups, and the small
// rectangle routines popups share. Content coordinates throughout (x 0..383, y 0..191).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/text.h"

// ---- The graph cursor -----------------------------------------------------------------------

// The graph cursor's position and whether it is on screen: the graph engine draws and hides the
// cursor (engines/graph/graph_cursor.h), popups keep a copy of the three fields while they are up.
extern int32_t graph_cursor_x;  // content coordinates
extern int32_t graph_cursor_y;
extern uint8_t graph_cursor_shown;

struct GraphCursorState {
    int32_t x;  // content coordinates
    int32_t y;
    uint8_t shown;
    uint8_t reserved[3];
};
static_assert(sizeof(GraphCursorState) == 12);

// Copies x, y and the shown flag out / back in (the pixels beneath stay kept).
void graph_cursor_state_get(GraphCursorState* state);
void graph_cursor_state_set(const GraphCursorState* state);

// Copies the graph cursor into state and clears its shown flag, so that nothing puts stale
// pixels over a popup.
void popup_graph_cursor_take(GraphCursorState* state);
// Writes the three fields back.
void popup_graph_cursor_put_back(const GraphCursorState* state);

// ---- Geometry ----------------------------------------------------------------------------------

// Number of text lines of a popup, 1..6. 0 is no size.
using PopupSize = int32_t;
constexpr PopupSize POPUP_SIZE_MAX = 6;

constexpr int32_t POPUP_X1 = 27;  // every sized popup spans x 27..357
constexpr int32_t POPUP_X2 = 357;
constexpr int32_t POPUP_TEXT_X = 36;         // column 1 of the text inside
constexpr int32_t POPUP_TEXT_CLEAR_X1 = 35;  // the cleared text area, 17 cells of 18 pixels
constexpr int32_t POPUP_TEXT_CLEAR_X2 = 349;
constexpr int32_t POPUP_TEXT_COLUMNS = 17;

// By size 0..6 (index 0: 0, 0 and first line 1).
extern const int32_t popup_top_row[7];
extern const int32_t popup_bottom_row[7];
// First text line, a 1-based row of the 21 x 8 text grid. Two tables with the same values (the
// print routines read the second).
extern const int32_t popup_first_text_line[7];
extern const int32_t popup_first_text_line_print[7];

// Text positions inside a popup (popup_text_x, popup_text_y) belong to the popup print
// routines of message_screen.h.

// ---- Save stack -----------------------------------------------------------------------------

constexpr int32_t POPUP_LEVELS = 5;
// The area every level saves: content rows 9..177, x 11..372.
constexpr int32_t POPUP_SAVE_Y1 = 9;
constexpr int32_t POPUP_SAVE_Y2 = 177;
constexpr int32_t POPUP_SAVE_X1 = 11;
constexpr int32_t POPUP_SAVE_X2 = 372;
constexpr int32_t POPUP_SAVE_ROWS = POPUP_SAVE_Y2 - POPUP_SAVE_Y1 + 1;                  // 169
constexpr int32_t POPUP_SAVE_WIDTH = POPUP_SAVE_X2 - POPUP_SAVE_X1 + 1;                 // 362
constexpr int32_t POPUP_SAVE_FULL_ROW_BYTES = POPUP_SAVE_WIDTH * 2;                     // 724
constexpr int32_t POPUP_SAVE_PACKED_ROW_BYTES = (POPUP_SAVE_WIDTH - 1) / 2 + 1;         // 181
constexpr int32_t POPUP_SAVE_FULL_BYTES = POPUP_SAVE_ROWS * POPUP_SAVE_FULL_ROW_BYTES;  // 122356
constexpr int32_t POPUP_SAVE_PACKED_BYTES = POPUP_SAVE_ROWS * POPUP_SAVE_PACKED_ROW_BYTES;  // 30589

struct PopupRect {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};
static_assert(sizeof(PopupRect) == 16);

struct PopupSaveStack {
    int32_t level;  // -1: no popup open; else 0..4, the topmost open level
    PopupRect rects[POPUP_LEVELS];
};
static_assert(sizeof(PopupSaveStack) == 84);

extern PopupSaveStack popup_stack;
// The five static buffers, level 0 first: level 0 holds RGB565 (724 bytes a row, high byte
// first), levels 1..4 packed colour codes (181 bytes a row, x 11 in the high nibble).
extern uint8_t* const popup_save_buffers[POPUP_LEVELS];

constexpr int POPUP_POP = 0;
constexpr int POPUP_PUSH = 1;

// Mode 1 (push): -1 when five are open; else saves the area into the next level, stores the
// rectangle and answers the new level 0..4. Mode 0 (pop): -1 when none is open; else writes the
// top rectangle into the four references, restores the screen beneath it (background, then the
// lower popups from their packed images), lowers the level and answers the closed level.
// Other modes answer -1.
int popup_save_stack(int mode, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
// Push and suspend the function keys for the new level (bit 1 << level): 1, or 0 when full.
int popup_push(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Pops the top level keeping the text print state, resumes its function-key bit: 1, or 0 when
// no popup was open (the screen is left alone).
int popup_close();

// Level -1 without restoring anything (application start; tests).
void popup_stack_clear();
// Tests: as popup_stack_clear, and the rectangles and buffers zeroed.
void popup_reset();

// ---- Opening ------------------------------------------------------------------------------

// Pushes the rectangle of size n and draws its frame: 1, or 0 when five popups are open already
// or n is not 1..6 (nothing drawn).
int popup_open(PopupSize n);
// Saves the print state (all six words) into state and the graph cursor into cursor when they
// are not null, clears the graph cursor's shown flag (popup_graph_cursor_take), then
// popup_open (n). The caller later calls popup_close, text_state_restore (state) and
// popup_graph_cursor_put_back (cursor).
int popup_open_saving_state(TextPrintState* state, PopupSize n, GraphCursorState* cursor);
// The frame of size n without saving anything (a popup that is open already is redrawn).
void popup_frame_by_size(PopupSize n);
// White over x 35..349, rows top[n] + 8 .. bottom[n] - 8.
void popup_clear_text_area(PopupSize n);
// The popup frame on any rectangle: white inside, black outline and shadow, a blue band of four
// pixels, a black inner outline doubled on its top and left.
void popup_frame_draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- Rectangles (content coordinates; ColorCode colours; clipped to the content area) --------

void popup_clear_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// White inside (x1+1..x2-1, y1+1..y2-1), then the one-pixel outline in the colour.
void popup_box_draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour);
void disp_rect_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour);
void disp_rect_fill(const PopupRect* rect, int colour);

// Mode 1: packs rows first_row..last_row, x x_first..x_last into the buffer as pixel codes,
// (x_last - x_first) / 2 + 1 bytes a row, pixel x_first in the high nibble. Mode 0: writes such
// a buffer back (through the palette), stopping each row at x_last.
void popup_area_pack4(int32_t first_row, int32_t last_row, uint8_t* buffer, int32_t x_first,
                      int32_t x_last, int mode);
// Writes back only x1..x2, rows y1..y2 from a packed buffer of the whole save area (rows from
// 9, x from 11, 181 bytes a row); the part outside the save area is skipped.
void popup_area_restore4(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* buffer);
