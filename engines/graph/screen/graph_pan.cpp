// PAN on the graph screen.
#include "engines/graph/screen/graph_pan.h"

#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"

namespace {

// Lets a cursor drag the drawn graph and moves the V-Window by the dragged distance on release.
// graph_pan_loop puts an empty menu and its own key mask around pan, whose loop composes the
// screen, waits for a key and updates the cursor and, while grabbed, the offset (dx, dy). During
// the drag only shifted planes are shown; the window moves and the graph is drawn anew once EXE
// hands a non-zero offset to drop and graph_draw_start.
constexpr KeyMask PAN_KEY_MASK = 231;
constexpr int32_t SHIFT_FAMILY_PAN = 2;

// The nibble of a plane pixel.
uint8_t nibble(const uint8_t* plane, int32_t x, int32_t y) {
    // Two pixels share a byte, the even column in the high half: x = 5 is the low half of byte 2
    // of its row.
    const uint8_t byte = plane[y * GRAPH_PLANE_ROW_BYTES + x / 2];
    return (x % 2) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

void put_nibble(uint8_t* plane, int32_t x, int32_t y, uint8_t code) {
    uint8_t& byte = plane[y * GRAPH_PLANE_ROW_BYTES + x / 2];
    byte = (x % 2) == 0 ? static_cast<uint8_t>((byte & 0x0F) | (code << 4))
                        : static_cast<uint8_t>((byte & 0xF0) | code);
}

// The preview of the dragged graph: the screen composed once with the graph area of both planes
// moved by (dx, dy) pixels (transparent where nothing comes in), so that a picture under the
// graphs stays where it is while the graphs move over it. The planes are put back afterwards.
void redraw_dragged(GraphContext& ctx, int32_t dx, int32_t dy) {
    static uint8_t kept[2 * GRAPH_PLANE_BYTES];
    // The shift reads from this copy, since moving pixels within the plane itself would read some
    // that were already overwritten.
    std::memcpy(kept, ctx.plane, sizeof kept);
    for (size_t layer = 0; layer < 2; ++layer) {
        const uint8_t* from = kept + layer * GRAPH_PLANE_BYTES;
        uint8_t* to = ctx.plane + layer * GRAPH_PLANE_BYTES;
        for (int32_t y = GRAPH_FIRST_ROW; y <= GRAPH_LAST_ROW; ++y) {
            for (int32_t x = GRAPH_FIRST_COLUMN; x <= GRAPH_LAST_COLUMN; ++x) {
                // Each target pixel looks up its source: with dx = 10, column 50 takes the pixel
                // of column 40. Going this way round fills every target pixel exactly once and
                // leaves no gaps.
                const int32_t sx = x - dx;
                const int32_t sy = y - dy;
                const bool inside = sx >= GRAPH_FIRST_COLUMN && sx <= GRAPH_LAST_COLUMN &&
                                    sy >= GRAPH_FIRST_ROW && sy <= GRAPH_LAST_ROW;
                put_nibble(to, x, y, inside ? nibble(from, sx, sy) : GRAPH_TRANSPARENT);
            }
        }
    }
    graph_redraw(ctx);
    std::memcpy(ctx.plane, kept, sizeof kept);
}

// The window moved against the drag. 0, or the error (its box shown).
int drop(int32_t dx, int32_t dy) {
    // Only dx changes sign. Rows count downwards while y grows upwards, so a graph dragged down by
    // 5 rows already needs the window moved up by 5.
    const int code = graph_vwin_move(-dx, dy);
    if (code != 0) {
        err_raise(code);
        return code;
    }
    graph_prevwin_delete();
    return 0;
}

int pan(GraphContext& ctx) {
    int32_t column = 192;
    int32_t row = 96;
    bool grabbed = false;
    int32_t dx = 0;
    int32_t dy = 0;
    for (;;) {
        if (grabbed && (dx != 0 || dy != 0)) {
            redraw_dragged(ctx, dx, dy);
        } else {
            graph_redraw(ctx);
        }
        (void)graph_status_command_text(ctx, grabbed ? 1 : 0, KEY_CMD_PAN);
        (void)graph_command_title_draw(KEY_CMD_PAN);
        graph_cursor_show(column, row, 5, KEY_CMD_PAN);
        graph_display_flush();
        KeyCode key = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&key, 0, &repeat);
        graph_cursor_hide(KEY_CMD_PAN);
        // With kind 1 the key is not looked at; the screen is composed again and the wait
        // repeated.
        if (kind == 1) continue;
        const int32_t step = graph_cursor_step(repeat, graph_picture_under_graph ? 1 : 0);
        int32_t to_column = column;
        int32_t to_row = row;
        switch (key) {
            case KEY_CTRL_LEFT:
                to_column -= step;
                break;
            case KEY_CTRL_RIGHT:
                to_column += step;
                break;
            case KEY_CTRL_UP:
                to_row -= step;
                break;
            case KEY_CTRL_DOWN:
                to_row += step;
                break;
            case KEY_CTRL_EXE:
                if (!grabbed) {
                    grabbed = true;
                    dx = dy = 0;
                    break;
                }
                grabbed = false;
                // When drop fails the window has not moved; the offset is still cleared below, so
                // the next pass shows the graph back in its old place.
                if ((dx != 0 || dy != 0) && drop(dx, dy) == 0) {
                    const int drawn = graph_draw_start(ctx, 1);
                    if (drawn != 0) return drawn;
                }
                dx = dy = 0;
                break;
            // Leaving while the graph is grabbed throws the offset away: only a drop changes the
            // V-Window, and the planes were put back after each preview.
            case KEY_CTRL_EXIT:
                return GRAPH_EXIT;
            case KEY_CTRL_AC:
                return GRAPH_AC;
            case KEY_CTRL_QUIT:
                return GRAPH_QUIT;
            case KEY_CTRL_GRAPH_TABLE:
                return GRAPH_ERROR_SHOWN;
            default:
                break;
        }
        if (to_column < GRAPH_FIRST_COLUMN) to_column = GRAPH_FIRST_COLUMN;
        if (to_column > GRAPH_LAST_COLUMN) to_column = GRAPH_LAST_COLUMN;
        if (to_row < GRAPH_FIRST_ROW) to_row = GRAPH_FIRST_ROW;
        if (to_row > GRAPH_LAST_ROW) to_row = GRAPH_LAST_ROW;
        if (grabbed) {
            // The offset grows by the clamped movement, not by the step. With the cursor already
            // in the last column, RIGHT adds 0, so the graph stays under the arrow.
            dx += to_column - column;
            dy += to_row - row;
        }
        column = to_column;
        row = to_row;
    }
}

}  // namespace

int graph_pan_loop(GraphContext& ctx) {
    int r = 0;
    {  // the caller's menus and mask come back before its status text
        const FkeyScreenKeep screen_keep;
        const FkeyMenusKept menus_kept(0, 0);
        key_mask = PAN_KEY_MASK;
        static const FkeyMenu kEmpty{};
        fkey_register_menu(0, &kEmpty);
        fkey_set_shift_menus(SHIFT_FAMILY_PAN);
        fkey_open_level(0);
        r = pan(ctx);
        // The level opened above is closed before the two scope objects are destroyed and bring
        // back the caller's menus.
        fkey_close_level();
    }
    graph_status_app_text(graph_profile(ctx));
    return r;
}
