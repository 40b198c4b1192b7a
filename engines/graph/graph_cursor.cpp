// The graph cursor and the pixels it covers.
#include "engines/graph/graph_cursor.h"

#include "base/display.h"
#include "base/key_codes.h"

namespace {

// The shapes as pictures: 'X' the cursor colour, 'o' colour 15, '.' not drawn.
constexpr const char* CROSS[GRAPH_CROSS_SIZE] = {
    "......XXXXXXX......", "......XXXXXXX......", "......XXoooXX......", "......XXoooXX......",
    "......XXoooXX......", "......XXoooXX......", "XXXXXXXXoooXXXXXXXX", "XXXXXXXXoXoXXXXXXXX",
    "XXooooooXXXooooooXX", "XXoooooXXXXXoooooXX", "XXooooooXXXooooooXX", "XXXXXXXXoXoXXXXXXXX",
    "XXXXXXXXoooXXXXXXXX", "......XXoooXX......", "......XXoooXX......", "......XXoooXX......",
    "......XXoooXX......", "......XXXXXXX......", "......XXXXXXX......",
};
constexpr const char* ARROW[GRAPH_ARROW_HEIGHT] = {
    "X............", "XX...........", "XXX..........", "XXXX.........", "XXXXX........",
    "XXXXXX.......", "XXXXXXX......", "XXXXXXXX.....", "XXXXXXXXX....", "XXXXXXXXXX...",
    "XXXXXXXXXXX..", "XXXXXXXXXXXX.", "XXXXXXXXXXXXX", "XXXXXXXXXXXX.", "XXXXXXXXXX...",
    "XXXXXXXX.....", "XXXXXXXXX....", "XXXX..XXX....", "XX.....XXX...", ".......XXX...",
    "........XXX..", "........XXX..", ".........XXX.", ".........XX..",
};
constexpr uint8_t ARROW_COLOUR = 5;
constexpr uint8_t CROSS_FILL = 15;
// Both ends of these limits belong to the drawable area. The cross is clipped to all four, the
// arrow just to the right one.
constexpr int32_t GRAPH_LEFT = 3;
constexpr int32_t GRAPH_RIGHT = 381;
constexpr int32_t GRAPH_TOP = 3;
constexpr int32_t GRAPH_BOTTOM = 189;

// The rectangle one show drew (content coordinates, both ends included) and the pixels it held.
struct Kept {
    // x2 and y2 start below x1 and y1, which makes the rectangle empty, so loops over it do
    // nothing.
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int32_t left = 0, top = 0;  // the shape's own top-left corner
    bool arrow = false;
    bool shown = false;
    // Sized for either shape: the arrow is the taller, the cross the wider.
    uint16_t pixels[GRAPH_ARROW_HEIGHT * GRAPH_CROSS_SIZE] = {};
};
Kept kept;

bool on_content(int32_t x, int32_t y) {
    return x >= 0 && x < DISP_WIDTH && y >= 0 && y < DISP_CONTENT_HEIGHT;
}

// Indexes from the unclipped corner, with the cross width as row length for both shapes. A cross
// at x = 5 has left = -4 and starts at column 3, which is index 7 of its row. The point must lie
// within the kept rectangle.
uint16_t& kept_pixel(int32_t x, int32_t y) {
    return kept.pixels[(y - kept.top) * GRAPH_CROSS_SIZE + (x - kept.left)];
}

void take_away() {
    if (!kept.shown) return;
    for (int32_t y = kept.y1; y <= kept.y2; ++y) {
        for (int32_t x = kept.x1; x <= kept.x2; ++x) {
            if (on_content(x, y)) disp_vram_put(x, y + DISP_STATUS_ROWS, kept_pixel(x, y));
        }
    }
    // Clipping can leave nothing: a cross at x = -20 gets x1 = 3 and x2 = -11, and the dirty area
    // would have a negative width.
    if (kept.x2 >= kept.x1 && kept.y2 >= kept.y1) {
        disp_dirty_add(kept.x1, kept.y1 + DISP_STATUS_ROWS, kept.x2 - kept.x1 + 1,
                       kept.y2 - kept.y1 + 1);
    }
    kept.shown = false;
}

}  // namespace

void graph_cursor_show(int32_t x, int32_t y, uint8_t colour, int32_t command) {
    graph_cursor_hide();
    // The plain hide above leaves an arrow standing, so it is taken away here, before its kept
    // pixels are overwritten.
    if (kept.arrow) take_away();
    const bool arrow = command == KEY_CMD_PAN;
    kept.arrow = arrow;
    if (arrow) {
        kept.left = x;
        kept.top = y;
        kept.x1 = x;
        kept.y1 = y;
        kept.x2 = x + GRAPH_ARROW_WIDTH - 1 < GRAPH_RIGHT ? x + GRAPH_ARROW_WIDTH - 1 : GRAPH_RIGHT;
        // At x = 375 the arrow ends at column 381. At x = 383 the limit would lie left of the
        // point, so x2 goes back to 383.
        if (kept.x2 < x) kept.x2 = x;  // at least one column
        kept.y2 = y + GRAPH_ARROW_HEIGHT - 1 < DISP_CONTENT_HEIGHT - 1 ? y + GRAPH_ARROW_HEIGHT - 1
                                                                       : DISP_CONTENT_HEIGHT - 1;
    } else {
        const int32_t half = GRAPH_CROSS_SIZE / 2;
        kept.left = x - half;
        kept.top = y - half;
        kept.x1 = x - half < GRAPH_LEFT ? GRAPH_LEFT : x - half;
        kept.x2 = x + half > GRAPH_RIGHT ? GRAPH_RIGHT : x + half;
        kept.y1 = y - half < GRAPH_TOP ? GRAPH_TOP : y - half;
        kept.y2 = y + half > GRAPH_BOTTOM ? GRAPH_BOTTOM : y + half;
    }
    const uint16_t ink = disp_palette_color(arrow ? ARROW_COLOUR : colour);
    const uint16_t fill = disp_palette_color(CROSS_FILL);
    for (int32_t py = kept.y1; py <= kept.y2; ++py) {
        for (int32_t px = kept.x1; px <= kept.x2; ++px) {
            const bool inside = on_content(px, py);
            // Saved before drawing and for undrawn '.' pixels too, because take_away writes back
            // the whole rectangle. The 0 stored off the content area is not written back.
            kept_pixel(px, py) = inside ? disp_vram_get(px, py + DISP_STATUS_ROWS) : 0;
            // Counted from the unclipped corner, so clipping cuts the shape's edge off instead of
            // shifting it.
            const char c =
                arrow ? ARROW[py - kept.top][px - kept.left] : CROSS[py - kept.top][px - kept.left];
            if (c == '.' || !inside) continue;
            disp_vram_put(px, py + DISP_STATUS_ROWS, c == 'X' ? ink : fill);
        }
    }
    if (kept.x2 >= kept.x1 && kept.y2 >= kept.y1) {
        disp_dirty_add(kept.x1, kept.y1 + DISP_STATUS_ROWS, kept.x2 - kept.x1 + 1,
                       kept.y2 - kept.y1 + 1);
    }
    kept.shown = true;
    graph_cursor_x = x;
    graph_cursor_y = y;
    graph_cursor_shown = arrow ? 0 : 1;
}

void graph_cursor_hide(int32_t command) {
    // The arrow leaves the shown flag at 0, so this branch goes by kept.arrow; a cross on screen
    // stays untouched.
    if (command == KEY_CMD_PAN) {
        if (kept.arrow) take_away();
        return;
    }
    // With the flag cleared by a popup, the kept pixels stay stored, and hide can still put them
    // back once the popup has restored the flag.
    if (graph_cursor_shown == 0) return;
    graph_cursor_shown = 0;
    if (!kept.arrow) take_away();
}

// Drops the kept pixels without writing them back, so a cursor still on the display stays there.
void graph_cursor_reset() {
    graph_cursor_x = 0;
    graph_cursor_y = 0;
    graph_cursor_shown = 0;
    kept = Kept{};
}
