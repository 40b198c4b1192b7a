// The graph cursor: its pixel position and whether it is on screen. Two shapes: the cross of
// every cursor loop (19 x 19, centred on the point, outlined in the cursor colour, filled white,
// a small diamond in the middle; clipped to the graph area, columns 3..381 and rows 3..189) and
// the arrow of PAN (13 x 24 from the point down and right, colour 5, clipped at column 381 and
// the last content row). The pixels beneath are kept here (one graph cursor is on screen at a
// time) and put back by hide. The graph engine takes the cursor away before it reports an error
// or changes the screen. Popups copy the three fields out, clear the shown flag while they are
// up (so that nothing puts stale pixels over the popup) and put the fields back when they end.
// Calculator thread only.
#pragma once

#include "base/key_codes.h"

#include <cstdint>

#include "sysui/popup.h"  // the cursor's position and shown flag, GraphCursorState

// Sizes of the two shapes.
constexpr int32_t GRAPH_CROSS_SIZE = 19;
constexpr int32_t GRAPH_ARROW_WIDTH = 13;
constexpr int32_t GRAPH_ARROW_HEIGHT = 24;

// Draws the cursor at content (x, y), keeping the pixels beneath it, and sets the shown flag (the
// arrow leaves it 0: nothing may hide it but graph_cursor_hide with the PAN command). A cursor
// already shown is taken away first. `colour` is the ColorCode of the cross's outline and
// diamond; the arrow is always colour 5.
void graph_cursor_show(int32_t x, int32_t y, uint8_t colour = 5, int32_t command = 0);
// Puts the kept pixels back over exactly the rectangle show drew and clears the flag; nothing
// when the cross is not shown. `command` KEY_CMD_PAN takes the arrow away.
void graph_cursor_hide(int32_t command = 0);

// Tests: position 0, 0, not shown, nothing kept.
void graph_cursor_reset();
