// The graph cursor: its pixel position and whether it is on screen. The graph engine draws it
// keeping the pixels beneath it, and takes it away before it reports an error or changes the
// screen. Popups copy the three fields out, clear the shown flag while they are up (so that
// nothing puts stale pixels over the popup) and put the fields back when they end.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/popup.h"  // GraphCursorState

// The graph cursor globals.
extern int32_t graph_cursor_x;
extern int32_t graph_cursor_y;
extern uint8_t graph_cursor_shown;

// Side of the cursor's square of pixels; the cursor is centred on (x, y).
constexpr int32_t GRAPH_CURSOR_SIZE = 5;

// Draws the cursor (a black cross) at content (x, y), keeping the pixels beneath it, and sets
// the shown flag. A cursor already shown is taken away first. Pixels outside the content area
// are skipped.
void graph_cursor_show(int32_t x, int32_t y);
// When shown: puts the kept pixels back and clears the flag. Else nothing.
void graph_cursor_hide();

// Copies x, y and the shown flag out / back in (the pixels beneath stay kept).
void graph_cursor_state_get(GraphCursorState* state);
void graph_cursor_state_set(const GraphCursorState* state);

// Tests: position 0, 0, not shown, nothing kept.
void graph_cursor_reset();
