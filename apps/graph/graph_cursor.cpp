// The graph cursor and the pixels it covers.
#include "apps/graph/graph_cursor.h"

#include "sysui/base/display.h"

// Draws a small black cross over the graph and takes it away again by restoring the pixels saved
// beneath it. Showing saves the square first and then paints; hiding copies it back, and only
// while the shown flag is set. The public position and flag can be swapped out and in by callers,
// while the saved pixels and their centre stay private here.
int32_t graph_cursor_x = 0;
int32_t graph_cursor_y = 0;
uint8_t graph_cursor_shown = 0;

namespace {

// Offsets run from -2 to 2 for a size of 5, so adding HALF gives the indexes 0 to 4.
constexpr int32_t HALF = GRAPH_CURSOR_SIZE / 2;

// The pixels beneath the cursor's square, kept while it is shown; the square is kept whole so
// that hiding is one plain copy back.
uint16_t kept[GRAPH_CURSOR_SIZE][GRAPH_CURSOR_SIZE];
// Kept apart from graph_cursor_x and graph_cursor_y, which callers can overwrite; hiding must
// restore around the place where the pixels were read.
int32_t kept_x = 0;  // centre the pixels were kept around
int32_t kept_y = 0;

bool on_content(int32_t x, int32_t y) {
    return x >= 0 && x < DISP_WIDTH && y >= 0 && y < DISP_CONTENT_HEIGHT;
}

}  // namespace

void graph_cursor_show(int32_t x, int32_t y) {
    // Without this, an overlapping old cross would be saved as background and left behind on the
    // next hide.
    graph_cursor_hide();
    kept_x = x;
    kept_y = y;
    for (int32_t dy = -HALF; dy <= HALF; ++dy) {
        for (int32_t dx = -HALF; dx <= HALF; ++dx) {
            kept[dy + HALF][dx + HALF] = disp_get_pixel(y + dy, x + dx);
        }
    }
    for (int32_t d = -HALF; d <= HALF; ++d) {
        if (on_content(x + d, y)) disp_set_pixel(y, COLOR_BLACK, x + d);
        if (on_content(x, y + d)) disp_set_pixel(y + d, COLOR_BLACK, x);
    }
    graph_cursor_x = x;
    graph_cursor_y = y;
    graph_cursor_shown = 1;
}

void graph_cursor_hide() {
    if (graph_cursor_shown == 0) return;
    for (int32_t dy = -HALF; dy <= HALF; ++dy) {
        for (int32_t dx = -HALF; dx <= HALF; ++dx) {
            const int32_t px = kept_x + dx, py = kept_y + dy;
            if (on_content(px, py)) {
                // Unlike disp_get_pixel, this call takes x first and a row that includes the
                // status rows.
                disp_vram_put(px, py + DISP_STATUS_ROWS, kept[dy + HALF][dx + HALF]);
            }
        }
    }
    graph_cursor_shown = 0;
}

void graph_cursor_state_get(GraphCursorState* state) {
    if (state == nullptr) return;
    *state = GraphCursorState{graph_cursor_x, graph_cursor_y, graph_cursor_shown, {}};
}

// Draws nothing: restoring a set flag merely lets the next hide put the kept pixels back.
void graph_cursor_state_set(const GraphCursorState* state) {
    if (state == nullptr) return;
    graph_cursor_x = state->x;
    graph_cursor_y = state->y;
    graph_cursor_shown = state->shown;
}

void graph_cursor_reset() {
    graph_cursor_x = 0;
    graph_cursor_y = 0;
    graph_cursor_shown = 0;
    kept_x = 0;
    kept_y = 0;
    for (auto& row : kept) {
        for (auto& p : row) p = 0;
    }
}
