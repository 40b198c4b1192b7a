// Edit mode and the blinking marker. See pictplot_edit.h.
#include "apps/pictplot/pictplot_edit.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/pictplot/pictplot_file.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_status.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "eval/format_cells.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kMask = 247;
constexpr int32_t MSG_SELECT_HINT = 1787;  // "[EXE]:Select [EXIT]:End"
constexpr int32_t MSG_MOVE_HINT = 1788;    // "[EXE]:Plot [EXIT]:Cancel"
constexpr int32_t kInfoRow = 172;
constexpr uint32_t kInfoStyle = 0x8011;  // bit 15: the white halo

// Label numbers for the function-key bar. They mean something only through menus_fill, which pairs
// each one with the command or submenu its key triggers.
enum : int16_t { LABEL_PICTURE = 183, LABEL_UNDO = 1158, LABEL_PLOT = 358 };
enum : int16_t { LABEL_PICT_MEMORY = 1154, LABEL_SAVE_AS = 946 };

constexpr FkeyMenuItem kNone{FKEY_LABEL_EMPTY, FKEY_KIND_EMPTY_MENU, 0};
constexpr FkeyMenuItem kBlank{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

// One level of undo for the last point put down. Both coordinate pairs are kept so that the same
// command can swap back and forth: undone says which pair the next call writes, and undoable stays
// false until the first put-down. The index is stored because the current point has usually moved
// on by then.
struct UndoMove {
    uint16_t index = 0;
    BcdNumber old_x{}, old_y{}, new_x{}, new_y{};
    bool undoable = false;
    bool undone = false;
};

// Everything one run of edit mode needs beyond the shared state. x and y are the working pointer
// position and may lie off the screen after a jump to a point; pos is the 16-bit copy that gets
// drawn and that state.edit_pointer refers to. patch holds the pixels under the pointer, marker
// those under the blinking marker. moves is the net number of moves, with undone ones taken off
// again.
struct Edit {
    PictPlotState& state;
    std::array<FkeyMenu, 3> menus{};
    PictPos pos{PICT_POINTER_HOME_X, PICT_POINTER_HOME_Y};
    int32_t x = PICT_POINTER_HOME_X;
    int32_t y = PICT_POINTER_HOME_Y;
    PictPatch patch{};
    MarkerArea marker{};
    UndoMove undo{};
    int moves = 0;
};

// Every slot is blanked first, so a key without an entry does nothing. Menu 0 is the closed bar,
// menu 1 opens with OPTN, and menu 2 is reached through the first item of menu 1.
void menus_fill(Edit& e) {
    for (FkeyMenu& m : e.menus) {
        for (FkeyMenuItem& item : m.items) item = kBlank;
    }
    e.menus[0].items[0] = kNone;
    e.menus[1].items[0] = FkeyMenuItem{LABEL_PICTURE, FKEY_KIND_OPEN_MENU, 2};
    e.menus[1].items[1] = FkeyMenuItem{LABEL_UNDO, FKEY_KIND_CONTROL, PICT_CMD_UNDO};
    e.menus[1].items[2] = FkeyMenuItem{LABEL_PLOT, FKEY_KIND_CONTROL, PICT_CMD_PLOT};
    e.menus[2].items[0] = FkeyMenuItem{LABEL_PICT_MEMORY, FKEY_KIND_CONTROL, PICT_CMD_PICT_MEMORY};
    e.menus[2].items[1] = FkeyMenuItem{LABEL_SAVE_AS, FKEY_KIND_CONTROL, PICT_CMD_SAVE_PICTURE};
}

// The hint depends on state.moving, so callers have to set or clear that flag before calling. An
// open menu takes both hint and icon away.
void status_for(const Edit& e, bool open) {
    if (open) {
        status_clear_text(1);
        status_user_icons[0] = StatusUserIcon{};
    } else {
        status_set_text_style(e.state.moving != 0 ? MSG_MOVE_HINT : MSG_SELECT_HINT,
                              STATUS_ALIGN_AFTER, COLOR_WHITE, 0);
        pictplot_status_icon(PICT_ICON_EDIT);
    }
    status_dirty = 1;
}

// The pointer on point cur_point.
void pointer_on_point(Edit& e) {
    PictPlotState& s = e.state;
    BcdNumber px{}, py{};
    // If either coordinate cannot be read, the pointer stays where it is.
    if (pictplot_list_get(PICT_LIST_X, s.cur_point, px) != 0 ||
        pictplot_list_get(PICT_LIST_Y, s.cur_point, py) != 0) {
        return;
    }
    int32_t column = e.x, row = e.y;
    (void)graph_x_to_column(px, s.pict_view, column, 0);
    (void)graph_y_to_row(s.pict_view, row, py);
    e.x = column;
    e.y = row;
}

void frame_of_point(Edit& e) {
    // Only a series has its picture reloaded when the current point changes; other kinds return at
    // once.
    if (e.state.pict_kind != PICT_KIND_SERIES) return;
    (void)pictplot_file_load(e.state, 1, 0);
}

// The screen with "T=" and the point number over the picture.
void screen_draw(Edit& e) {
    PictPlotState& s = e.state;
    pictplot_screen_redraw(s);
    // The redraw has replaced the pixels the patch was saved from; restoring it now would stamp
    // old pixels on the new screen.
    e.patch.valid = 0;
    CalcValue t{};
    BcdNumber tn{};
    // A T that cannot be read leaves the zeroed value to be formatted.
    if (pictplot_list_get(PICT_LIST_T, s.cur_point, tn) == 0) std::memcpy(t.bytes, tn.bytes, 12);
    std::array<char, 32> number{};
    std::array<char, 48> text{};
    const char* formatted = fmt_value_left10(t, number);
    std::snprintf(text.data(), text.size(), "T=%s", formatted);
    (void)text_draw_font(0, 3, kInfoRow, reinterpret_cast<const uint8_t*>(text.data()), COLOR_BLACK,
                         COLOR_WHITE, 0, 0, kInfoStyle, nullptr);
    std::snprintf(text.data(), text.size(), "%u/%u", static_cast<unsigned>(s.cur_point),
                  static_cast<unsigned>(s.point_count));
    // Right-aligned at 12 columns per character: "3/15" has 4 characters and starts 48 columns
    // before the right edge.
    const int32_t x = PICT_SCREEN_W - 12 * static_cast<int32_t>(std::strlen(text.data()));
    (void)text_draw_font(0, x, kInfoRow, reinterpret_cast<const uint8_t*>(text.data()), COLOR_BLACK,
                         COLOR_WHITE, 0, 0, kInfoStyle, nullptr);
    disp_dirty_all();
}

void blink_stop(PictPlotState& s) {
    (void)timer_stop(PICT_BLINK_TIMER);
    (void)timer_remove(PICT_BLINK_TIMER);
    // Drops a tick that fired but was not yet handled, so it cannot toggle the marker later.
    s.timer_tick = 0;
}

void blink_clear(PictPlotState& s) {
    s.moving = 0;
    s.blink_on = 0;
    s.blink_drawing = 0;
}

// Starts moving the current point. The screen is rebuilt before the marker area is read, because
// those pixels are what each hide phase puts back; reading them earlier would bring back stale
// content. The timer starts last, when everything a tick uses is ready.
void pick_up(Edit& e) {
    PictPlotState& s = e.state;
    // A point outside the window gives a pointer position outside the allowed range, so the move
    // then starts from the home position.
    if (e.x < PICT_POINTER_MIN || e.x > PICT_POINTER_MAX_X || e.y < PICT_POINTER_MIN ||
        e.y > PICT_POINTER_MAX_Y) {
        e.x = PICT_POINTER_HOME_X;
        e.y = PICT_POINTER_HOME_Y;
    }
    s.moving = 1;
    s.blink_on = 1;
    s.blink_drawing = 1;
    pictplot_draw_background(s);
    s.blink_drawing = 0;
    pictplot_screen_redraw(s);
    e.patch.valid = 0;
    pictplot_marker_area(s, e.marker);
    status_for(e, false);
    (void)timer_register(PICT_BLINK_TIMER, pictplot_blink_timer_handler, PICT_BLINK_MS);
    (void)timer_start(PICT_BLINK_TIMER);
}

// The pointer is lifted before the marker is painted, otherwise its saved patch would later put
// back the previous marker phase. Invalidating the patch makes the main loop save fresh pixels and
// draw the pointer again. blink_on names the next phase: 1 shows the marker, 0 hides it.
void blink_tick(Edit& e) {
    PictPlotState& s = e.state;
    pictplot_pointer_restore(e.patch);
    if (s.blink_on == 1) {
        pictplot_marker_show(e.marker, s);
        s.blink_on = 0;
    } else {
        pictplot_marker_hide(e.marker);
        s.blink_on = 1;
    }
    e.patch.valid = 0;
    s.timer_tick = 0;
}

// Writes the pointer position back as the point's coordinates. The old pair has to be read before
// the lists are overwritten, since undo depends on it.
void put_down(Edit& e) {
    PictPlotState& s = e.state;
    blink_stop(s);
    e.undo.index = s.cur_point;
    (void)pictplot_list_get(PICT_LIST_X, s.cur_point, e.undo.old_x);
    (void)pictplot_list_get(PICT_LIST_Y, s.cur_point, e.undo.old_y);
    graph_column_to_x(e.undo.new_x, e.x, s.pict_view, 0);
    graph_row_to_y(e.undo.new_y, e.y, s.pict_view);
    if (pictplot_list_put(PICT_LIST_X, s.cur_point, e.undo.new_x) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
    }
    if (pictplot_list_put(PICT_LIST_Y, s.cur_point, e.undo.new_y) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
    }
    blink_clear(s);
    pictplot_draw_background(s);
    // Advances to the next point so a series of points can be placed in turn; on the last point
    // the selection stays.
    if (s.cur_point < s.point_count) {
        ++s.cur_point;
        frame_of_point(e);
        pointer_on_point(e);
    }
    ++e.moves;
    e.undo.undoable = true;
    e.undo.undone = false;
    status_for(e, false);
}

// The lists were not touched during the move, so reading the point again is enough to send the
// pointer back.
void cancel_move(Edit& e) {
    blink_stop(e.state);
    blink_clear(e.state);
    pictplot_draw_background(e.state);
    pointer_on_point(e);
    status_for(e, false);
}

// Works as a toggle: after one put-down moves is 1, the first undo writes the old pair and makes
// it 0, the second writes the new pair and makes it 1 again. The selection does not change, so the
// pointer returns to the current point, not to the one undone.
void undo(Edit& e) {
    PictPlotState& s = e.state;
    pictplot_menu_base(0);
    if (!e.undo.undoable) return;
    const bool again = e.undo.undone;
    const BcdNumber& x = again ? e.undo.new_x : e.undo.old_x;
    const BcdNumber& y = again ? e.undo.new_y : e.undo.old_y;
    if (pictplot_list_put(PICT_LIST_X, e.undo.index, x) != 0 ||
        pictplot_list_put(PICT_LIST_Y, e.undo.index, y) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
    }
    e.moves += again ? 1 : -1;
    e.undo.undone = !again;
    pictplot_draw_background(s);
    pointer_on_point(e);
}

}  // namespace

// Does no drawing itself. The queued key wakes the loop waiting in key_wait, and the flag lets the
// loop notice the tick even when another key comes out first.
void pictplot_blink_timer_handler() {
    const int32_t position = -4;
    (void)key_queue_put(&position, &position, static_cast<int16_t>(PICT_KEY_TICK), 0);
    if (pictplot_state != nullptr) pictplot_state->timer_tick = 1;
}

// Clips the square around the marker to the screen. A centre too far outside leaves the corners
// crossed and the area invalid: column PICT_SCREEN_W + PICT_MARKER_REACH gives x1 = PICT_SCREEN_W
// but x2 = PICT_SCREEN_W - 1.
void pictplot_marker_rect(int32_t column, int32_t row, MarkerArea& area) {
    area.x1 = std::max(column - PICT_MARKER_REACH, 0);
    area.y1 = std::max(row - PICT_MARKER_REACH, 0);
    area.x2 = std::min(column + PICT_MARKER_REACH, PICT_SCREEN_W - 1);
    area.y2 = std::min(row + PICT_MARKER_REACH, PICT_SCREEN_H - 1);
    area.valid = area.x1 <= area.x2 && area.y1 <= area.y2 ? 1 : 0;
}

void pictplot_marker_area(PictPlotState& state, MarkerArea& area) {
    // Cleared first, so each early return leaves an area that show and hide both skip.
    area.valid = 0;
    if (state.gctx == nullptr) return;
    const GraphContext& ctx = *state.gctx;
    // With both bits set the horizontal axis is T, and the axis mode decides whether X or Y is
    // plotted against it.
    const bool time_graph = (ctx.screen_flags & 0xC0) == 0xC0;
    PictList hlist = PICT_LIST_X;
    PictList vlist = PICT_LIST_Y;
    if (time_graph) {
        hlist = PICT_LIST_T;
        vlist = state.axis_mode == PICT_AXIS_TX ? PICT_LIST_X : PICT_LIST_Y;
    }
    BcdNumber h{}, v{};
    if (pictplot_list_get(hlist, state.cur_point, h) != 0 ||
        pictplot_list_get(vlist, state.cur_point, v) != 0) {
        return;
    }
    int32_t column = 0, row = 0;
    if (graph_x_to_column(h, ctx.view, column, ctx.screen_flags) != 0) return;
    if (graph_y_to_row(ctx.view, row, v) != 0) return;
    // Only when no other flag bit is set does the graph sit 192 columns to the right: column 10
    // becomes 202.
    if (ctx.screen_flags == 0xC0) column += 192;
    pictplot_marker_rect(column, row, area);
    if (area.valid == 0) return;
    const DispArea rect{area.x1, area.y1, area.x2, area.y2};
    disp_area_read(area.pixels, &rect);
}

// Paints the marker area from the plane copy, skipping transparent pixels so the picture shows
// through. area.pixels is left alone, which is what lets hide undo it.
void pictplot_marker_show(const MarkerArea& area, const PictPlotState& state) {
    if (area.valid == 0 || state.plane_copy == nullptr) return;
    for (int32_t y = area.y1; y <= area.y2; ++y) {
        for (int32_t x = area.x1; x <= area.x2; ++x) {
            const uint8_t code = graph_plane_get_pixel(y, x, state.plane_copy);
            if (code == GRAPH_TRANSPARENT) continue;
            disp_vram_put(x, y + DISP_STATUS_ROWS, disp_palette_color(code));
        }
    }
}

void pictplot_marker_hide(const MarkerArea& area) {
    if (area.valid == 0) return;
    const int32_t w = area.x2 - area.x1 + 1;
    for (int32_t y = area.y1; y <= area.y2; ++y) {
        for (int32_t x = area.x1; x <= area.x2; ++x) {
            // Pixels are stored row by row, two bytes each, high byte first. With x1 = 10 and x2 =
            // 20, w is 11, and column 12 in the second row is at offset 2 * (11 + 2) = 26.
            const uint8_t* p = area.pixels + 2 * ((y - area.y1) * w + (x - area.x1));
            disp_vram_put(x, y + DISP_STATUS_ROWS, static_cast<uint16_t>(p[0] << 8 | p[1]));
        }
    }
}

int pictplot_edit_mode(PictPlotState& state) {
    Edit e{state};
    PictScreenSave saved(3);
    key_mask = kMask;
    menus_fill(e);
    pictplot_menu_labels(e.menus.data(), 3);
    // The registered menus live in the local e, so the level is closed before this function
    // returns.
    for (int id = 0; id < 3; ++id) fkey_register_menu(id, &e.menus[static_cast<size_t>(id)]);
    fkey_open_level(0);
    state.cur_point = 1;
    // Both pointers refer to locals and must be cleared on the way out.
    state.edit_pointer = &e.pos.x;
    state.edit_saved = &e.patch;
    pointer_on_point(e);
    frame_of_point(e);
    pictplot_draw_background(state);
    state.timer_tick = 0;
    status_for(e, false);

    int result = 0;
    bool was_open = false;
    bool dirty = true;
    for (;;) {
        const bool open = fkey_effective_menu() > 0;
        if (state.moving == 0 && dirty) screen_draw(e);
        // While a point is moving, only the pointer and marker are repainted; otherwise each pass
        // redraws the screen.
        dirty = state.moving == 0;
        // Restore, save, draw: the old position is repaired before the new one is saved, or the
        // patch would contain the pointer itself.
        pictplot_pointer_restore(e.patch);
        e.pos = PictPos{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
        pictplot_pointer_save(e.pos, e.patch);
        pictplot_pointer_draw(e.pos);
        if (open != was_open) status_for(e, open);
        was_open = open;
        if (open) fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        if (state.moving != 0 && (key == PICT_KEY_TICK || state.timer_tick != 0)) {
            blink_tick(e);
            // A tick seen only through the flag came with a real key, which still has to be
            // handled below.
            if (key == PICT_KEY_TICK) continue;
        }
        if (kind == 1) {
            if (state.moving != 0 && !open) (void)pictplot_pointer_key(key, e.x, e.y, true);
            continue;
        }
        // During a move only the pointer keys, EXE, EXIT and QUIT act. The closing continue keeps
        // the selection and the menu commands out of reach until the point is put down or the move
        // cancelled.
        if (state.moving != 0) {
            if (!open && pictplot_pointer_key(key, e.x, e.y, false)) continue;
            if (key == KEY_CTRL_EXE && !open) {
                put_down(e);
                dirty = true;
            } else if (key == KEY_CTRL_EXIT) {
                cancel_move(e);
                dirty = true;
            } else if (key == KEY_CTRL_QUIT) {
                // Leaving in mid-move skips put_down, so the timer has to be stopped here; the
                // point keeps its old coordinates.
                blink_stop(state);
                blink_clear(state);
                result = PICT_RESULT_QUIT;
                break;
            }
            continue;
        }
        if (!open && (key == KEY_CTRL_UP || key == KEY_CTRL_LEFT)) {
            // Points count from 1, and the selection stops at either end without wrapping: on
            // point 5 of 5, the step forward gives min(6, 5) = 5.
            state.cur_point = static_cast<uint16_t>(std::max(state.cur_point - 1, 1));
            frame_of_point(e);
            pointer_on_point(e);
        } else if (!open && (key == KEY_CTRL_DOWN || key == KEY_CTRL_RIGHT)) {
            state.cur_point = std::min<uint16_t>(state.cur_point + 1, state.point_count);
            frame_of_point(e);
            pointer_on_point(e);
        } else if (key == KEY_CTRL_EXE && !open) {
            pick_up(e);
        } else if (key == KEY_CTRL_OPTN) {
            pictplot_menu_base(1);
        } else if (key == KEY_CTRL_EXIT) {
            if (open) {
                pictplot_menu_base(0);
            } else {
                // The graphs drawn over the points were computed from where the points stood.
                if (e.moves > 0) pictplot_graph_reset(state);
                result = PICT_RESULT_EXIT;
                break;
            }
        } else if (key == KEY_CTRL_QUIT) {
            result = PICT_RESULT_QUIT;
            break;
        } else if (key == PICT_CMD_PLOT) {
            // The command itself is the result, leaving it to the caller to act on it.
            result = PICT_CMD_PLOT;
            break;
        } else if (key == PICT_CMD_UNDO || key == KEY_CTRL_UNDO) {
            undo(e);
        } else if (key == PICT_CMD_PICT_MEMORY) {
            pictplot_picture_store_memory(state);
            pictplot_menu_base(0);
        } else if (key == PICT_CMD_SAVE_PICTURE) {
            pictplot_picture_save_file(state);
            pictplot_menu_base(0);
        }
    }
    blink_clear(state);
    state.edit_pointer = nullptr;
    state.edit_saved = nullptr;
    pictplot_draw_background(state);
    fkey_close_level();
    pictplot_screen_restore(saved);
    status_clear_text(1);
    status_user_icons[0] = StatusUserIcon{};
    return result;
}
