// The shared drawing of Zurevoz Azod's screens. See pictplot_screen.h.
#include "apps/pictplot/pictplot_screen.h"

#include <algorithm>
#include <cstring>

#include "apps/pictplot/pictplot_graph.h"
#include "apps/pictplot/pictplot_points.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_axes.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_compose.h"
#include "number/number_utils.h"
#include "storage/graph/pictplot_items.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Composes the picture screen in display memory and provides the pointer, status bar, point-list
// and function-key helpers used around it. A redraw lays down the kept picture or plain white,
// then the axes plane, the sketch plane and the points layer, in that order. The graph engine
// reaches this drawing through pictplot_context_compose, which finds the application through the
// global pictplot_state. The pointer belongs to no layer: it is painted straight into display
// memory, so the pixels under it have to be saved before it is drawn and put back before it moves.
constexpr int32_t MSG_PRESS_OPTN = 1785;
constexpr int32_t MSG_DELETE_ALL = 634;
constexpr int32_t MSG_YES = 3;
constexpr int32_t MSG_NO = 4;
constexpr PopupSize kQuestionPopup = 4;
constexpr int kStatGraphs = 5;
constexpr int kDrawEntryBytes = 14;

// The pointer: an arrow with its tip at the top-left pixel ('X' magenta, '.' transparent).
constexpr const char* kPointer[PICT_POINTER_H] = {
    "X............", "XX...........", "XXX..........", "XXXX.........", "XXXXX........",
    "XXXXXX.......", "XXXXXXX......", "XXXXXXXX.....", "XXXXXXXXX....", "XXXXXXXXXX...",
    "XXXXXXXXXXX..", "XXXXXXXXXXXX.", "XXXXXXXXXXXXX", "XXXXXXX......", "XXX.XXXX.....",
    "XX..XXXX.....", "X....XXXX....", ".....XXXX....", "......XXXX...", "......XXXX...",
    ".......XXXX..", ".......XXXX..", "........XX...", ".............",
};

// Digit jumps: the keypad's 3 x 3 layout over the picture.
constexpr int32_t kJumpColumns[3] = {66, 192, 318};
constexpr int32_t kJumpRows[3] = {158, 96, 34};  // digits 1-3, 4-6, 7-9

}  // namespace

// Works from whichever buffers exist: without a picture the content area is white, and without a
// context or a plane copy those layers are left out. The stored picture itself is not altered,
// because the fade is applied to the copy in display memory.
void pictplot_screen_redraw(PictPlotState& state) {
    uint8_t* content = Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS;
    if (state.pict_buf != nullptr) {
        std::memcpy(content, state.pict_buf, DISP_CONTENT_BYTES);
        if (state.fade != 0) {
            // The fade level is the share of white over the picture.
            for (size_t i = 0; i < DISP_CONTENT_BYTES; i += 2) {
                // Pixels lie in memory high byte first, so they are put together and taken apart
                // by hand; a 16-bit load on a little-endian processor would swap the colour bits.
                const uint16_t c = static_cast<uint16_t>(content[i] << 8 | content[i + 1]);
                const uint16_t f =
                    disp_blend_rgb565(RGB565_WHITE, c, static_cast<int32_t>(state.fade));
                content[i] = static_cast<uint8_t>(f >> 8);
                content[i + 1] = static_cast<uint8_t>(f);
            }
        }
    } else {
        disp_fill_content(COLOR_WHITE);
    }
    if (state.gctx != nullptr) {
        // The axes layer (the second graph plane in this application), then the sketch layer.
        graph_plane_to_display(0, state.gctx->plane + GRAPH_PLANE_BYTES);
        graph_plane_to_display(0, state.gctx->plane);
    }
    if (state.plane_copy != nullptr) {
        // While a point is picked up the second layer holds every point but that one.
        const uint32_t layer = state.moving != 0 ? PICT_LAYER_BYTES : 0;
        graph_plane_to_display(0, state.plane_copy + layer);
    }
    disp_dirty_all();
}

// The points have to go into the plane copy before the redraw, since the redraw only shows what
// that copy already holds.
void pictplot_points_show(PictPlotState& state) {
    pictplot_draw_background(state);
    pictplot_screen_redraw(state);
}

// The context argument is ignored; the global state decides what is composed. When the application
// has no state yet, the call does nothing.
void pictplot_context_compose(GraphContext&) {
    PictPlotState* state = pictplot_state;
    if (state == nullptr) return;
    if (state->axis_mode != PICT_AXIS_PICTURE) {
        pictplot_graph_compose(*state);
        return;
    }
    pictplot_points_show(*state);
}

// Without a graph context nothing is reset, not even the drawn flags.
void pictplot_graph_reset(PictPlotState& state) {
    if (state.gctx == nullptr) return;
    state.reg_drawn = 0;
    state.yeq_drawn = 0;
    // Only the first two bytes of each 14-byte draw entry are cleared, at offsets 0, 14, 28, 42
    // and 56. The rest stays, including the graph type in bytes 2 and 3 that
    // pictplot_overlay_table reads.
    for (int i = 0; i < kStatGraphs; ++i) {
        state.sg_draw[i * kDrawEntryBytes] = 0;
        state.sg_draw[i * kDrawEntryBytes + 1] = 0;
    }
    pictplot_axes_redraw(state);
    (void)pictplot_sc_cnd_default();
    (void)pictplot_sg_defaults_write();
}

// Clearing the planes also removes the sketch and any drawn graphs, although their flags stay set;
// a caller that wants them back has to draw them again.
void pictplot_axes_redraw(PictPlotState& state) {
    if (state.gctx == nullptr) return;
    GraphContext& ctx = *state.gctx;
    graph_planes_clear();
    ctx.view = state.pict_view;
    // Bit 0 follows the system label setting and the other setting bits are kept. The view and
    // this bit are set before the axes are drawn, because the drawing is handed the context that
    // carries them.
    ctx.settings = static_cast<uint8_t>((ctx.settings & ~1u) | (system_state.label != 0 ? 1u : 0u));
    (void)graph_draw_axes_grid(ctx, graph_grid_setting(), graph_axes_setting(), 0);
    graph_plane_mark_border(ctx.plane + GRAPH_PLANE_BYTES);
}

void pictplot_status_reset() {
    status_clear_text(1);
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    // The hint is shown only while no menu is open, that is when the current menu number is zero
    // or negative.
    if (fkey_current_menu() <= 0) {
        status_set_text_style(MSG_PRESS_OPTN, STATUS_ALIGN_AFTER, COLOR_WHITE, 0);
    }
    status_dirty = 1;
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 1);
}

// ---- Pointer --------------------------------------------------------------------------------

int32_t pictplot_patch_width(int32_t x) {
    // Cuts the patch at the right edge. At x = PICT_SCREEN_W - 5 only 5 columns are left; at
    // PICT_SCREEN_W - 13 both branches give the full 13.
    return x >= PICT_SCREEN_W - PICT_POINTER_W ? PICT_SCREEN_W - x : PICT_POINTER_W;
}

int32_t pictplot_patch_height(int32_t y) {
    // The bottom edge works the same way: y = PICT_SCREEN_H - 23 leaves 23 rows, and one row
    // higher the full 24 fit.
    return y >= PICT_SCREEN_H - PICT_POINTER_H + 1 ? PICT_SCREEN_H - y : PICT_POINTER_H;
}

void pictplot_pointer_draw(const PictPos& pos) {
    // Save and restore apply the same limit, so the three calls agree on whether a pointer is
    // present at a position.
    if (pos.y < PICT_POINTER_MIN) return;
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    for (int32_t r = 0; r < PICT_POINTER_H; ++r) {
        for (int32_t c = 0; c < PICT_POINTER_W; ++c) {
            if (kPointer[r][c] != 'X') continue;
            const int32_t x = pos.x + c;
            const int32_t y = pos.y + r;
            // The arrow may hang over the right or bottom edge, so each pixel is checked on its
            // own instead of refusing the whole pointer.
            if (x < 0 || x >= PICT_SCREEN_W || y < 0 || y >= PICT_SCREEN_H) continue;
            disp_vram_put(x, y + DISP_STATUS_ROWS, magenta);
        }
    }
}

// Has to run before pictplot_pointer_draw at the same position; otherwise the patch would hold the
// arrow instead of the picture. Position and valid flag are written even when no pixels are read.
void pictplot_pointer_save(const PictPos& pos, PictPatch& patch) {
    patch.x = pos.x;
    patch.y = pos.y;
    patch.valid = pos.y >= PICT_POINTER_MIN ? 1 : 0;
    if (patch.valid == 0) return;
    // The area's corners are inclusive, hence the - 1 on both sides.
    const DispArea area{pos.x, pos.y, pos.x + pictplot_patch_width(pos.x) - 1,
                        pos.y + pictplot_patch_height(pos.y) - 1};
    disp_area_read(patch.pixels, &area);
}

void pictplot_pointer_restore(const PictPatch& patch) {
    if (patch.valid == 0 || patch.y < PICT_POINTER_MIN) return;
    // The size is computed again from the saved position with the same functions as in the save.
    // It must match, because w is also the row length inside patch.pixels; with another width the
    // rows would shear.
    const int32_t w = pictplot_patch_width(patch.x);
    const int32_t h = pictplot_patch_height(patch.y);
    for (int32_t r = 0; r < h; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            const uint8_t* p = patch.pixels + 2 * (r * w + c);
            disp_vram_put(patch.x + c, patch.y + r + DISP_STATUS_ROWS,
                          static_cast<uint16_t>(p[0] << 8 | p[1]));
        }
    }
}

// Changes x and y in place and answers true even when the pointer already stood at a limit. A
// false answer leaves both as they were.
bool pictplot_pointer_key(int32_t key, int32_t& x, int32_t& y, bool digits) {
    switch (key) {
        case KEY_CTRL_UP:
            y = std::max(y - PICT_POINTER_STEP, PICT_POINTER_MIN);
            return true;
        case KEY_CTRL_DOWN:
            // The step is cut at the limit, not refused: from y = 188 the sum 191 becomes 189.
            y = std::min(y + PICT_POINTER_STEP, PICT_POINTER_MAX_Y);
            return true;
        case KEY_CTRL_LEFT:
            x = std::max(x - PICT_POINTER_STEP, PICT_POINTER_MIN);
            return true;
        case KEY_CTRL_RIGHT:
            x = std::min(x + PICT_POINTER_STEP, PICT_POINTER_MAX_X);
            return true;
        default:
            break;
    }
    if (digits && key >= '1' && key <= '9') {
        // For '7', d is 6, giving column 0 and row 2, so the pointer goes to (66, 34) at the upper
        // left; '5' gives (192, 96), the home position.
        const int d = key - '1';
        x = kJumpColumns[d % 3];
        y = kJumpRows[d / 3];
        return true;
    }
    return false;
}

// ---- Points ---------------------------------------------------------------------------------

void pictplot_points_clear(PictPlotState& state) {
    // The lists and the counts in the state describe the same points, so they are cleared
    // together.
    for (PictList which : {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_T, PICT_LIST_COLOUR}) {
        pictplot_list_delete(which);
    }
    state.len_x = state.len_y = state.len_t = 0;
    state.point_count = 0;
    state.has_points = 0;
}

int pictplot_points_recolour(PictPlotState& state) {
    // The colour is turned into a stored number once, and the same value goes into each list
    // element. List elements count from 1.
    const BcdNumber colour = number_stored_small_int(state.plot_colour);
    const uint16_t n = pictplot_list_length(PICT_LIST_COLOUR);
    for (uint32_t i = 1; i <= n; ++i) {
        // The first failing write ends the loop; elements before it already have the new colour.
        if (pictplot_list_put(PICT_LIST_COLOUR, i, colour) != 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// Blocks until one of the four answering keys arrives; other keys are ignored. A line2_message of
// 0 leaves the second line empty.
int pictplot_delete_all_popup(int32_t line2_message) {
    const int opened = popup_open(kQuestionPopup);
    text_cursor_hide();
    (void)popup_print_msg(MSG_DELETE_ALL, kQuestionPopup, 1, 1);
    if (line2_message != 0) (void)popup_print_msg(line2_message, kQuestionPopup, 1, 2);
    (void)popup_print_msg(MSG_YES, kQuestionPopup, 1, 3);
    (void)popup_print_msg(MSG_NO, kQuestionPopup, 1, 4);
    const uint16_t suspended = fkey_suspend(static_cast<uint16_t>(1u << (popup_stack.level + 1)));
    int answer = 0;
    for (;;) {
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_F1) {
            answer = 1;
            break;
        }
        if (key == KEY_CTRL_F6 || key == KEY_CTRL_EXIT) break;
        if (key == KEY_CTRL_QUIT) {
            answer = -1;
            break;
        }
    }
    // The suspended function keys come back on every path out of the loop, and the popup is closed
    // only if it was really opened.
    fkey_resume(suspended);
    if (opened != 0) (void)popup_close();
    return answer;
}

void pictplot_menu_base(int32_t id) {
    fkey_set_level_menu(id, 0);
    fkey_reset_level_to_base();
}

namespace {

struct OwnLabel {
    int16_t code;
    const char* caption;
};

// User labels 17..24 carry them, clear of the low numbers other screens fill.
constexpr int kFirstUserLabel = 17;
constexpr OwnLabel kOwnLabels[] = {
    {876, "List"},    {1118, "PAN"},  {1137, "Fade I/O"}, {1154, "1~20"},
    {1156, "P-LINK"}, {1158, "UNDO"}, {1160, "T-Y"},      {1162, "X"},
};

}  // namespace

// The position of a caption in kOwnLabels fixes its user label number, so both loops walk the
// table in the same order. The menus are changed in place and must be writable.
void pictplot_menu_labels(FkeyMenu* menus, int count) {
    int n = kFirstUserLabel;
    for (const OwnLabel& own : kOwnLabels) {
        uint8_t picture[FKEY_LABEL_BYTES] = {};
        fkey_label_render(own.caption, picture);
        fkey_set_user_label(n++, picture);
    }
    for (int m = 0; m < count; ++m) {
        for (FkeyMenuItem& item : menus[m].items) {
            int user = kFirstUserLabel;
            for (const OwnLabel& own : kOwnLabels) {
                if (item.label == own.code) {
                    // A negative label selects a user label: code 1137 is third in the table, so
                    // it becomes -19. Changed items no longer match any code, so running the menus
                    // through again leaves them alone.
                    item.label = static_cast<int16_t>(-user);
                    break;
                }
                ++user;
            }
        }
    }
}

// Gives back in the order in which the members would be destroyed, but at a moment the caller
// chooses, ahead of the end of the record's scope.
void pictplot_screen_restore(PictScreenSave& save) {
    save.menus.give_back();
    save.mask.give_back();
}
