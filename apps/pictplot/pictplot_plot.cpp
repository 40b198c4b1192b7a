// Plot mode. See pictplot_plot.h.
#include "apps/pictplot/pictplot_plot.h"

#include <array>

#include "apps/pictplot/pictplot_file.h"
#include "apps/pictplot/pictplot_list.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_status.h"
#include "base/key_queue.h"
#include "engines/graph/engine/graph_coords.h"
#include "number/number_utils.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// Lets the user place points on the picture with a pointer and writes each one as X, Y, time and
// colour at the same index of four lists. The loop in pictplot_plot_mode moves the pointer, and
// EXE hands its position to plot_point, which fills the undo record before it touches the lists.
// undo then switches that one point off and on again. Both finish by redrawing and, for a series,
// loading the next frame. The Plot object carries the menus, pointer, saved pixels and undo state
// between these steps.
constexpr KeyMask kMask = 247;
constexpr int32_t MSG_PLOT_HINT = 1786;  // "[EXE]:Plot [EXIT]:End"
constexpr int kLists = 4;
// This order is also the index order of values in plot_point and of the arrays in UndoRecord, so
// the three must change together.
constexpr PictList kAll[kLists] = {PICT_LIST_X, PICT_LIST_Y, PICT_LIST_T, PICT_LIST_COLOUR};

enum : int16_t {
    LABEL_PICTURE = 183,
    LABEL_UNDO = 1158,
    LABEL_EDIT = 42,
    LABEL_PICT_MEMORY = 1154,
    LABEL_SAVE_AS = 946,
};

constexpr FkeyMenuItem kNone{FKEY_LABEL_EMPTY, FKEY_KIND_EMPTY_MENU, 0};
constexpr FkeyMenuItem kBlank{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

FkeyMenuItem control(int16_t label, int32_t value) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, value};
}

// What one plot wrote, for UNDO: per list the value written, the value it replaced and whether
// that element existed.
struct UndoRecord {
    std::array<BcdNumber, kLists> written{};
    // Filled only where existed is true; elsewhere it may hold a value from an earlier plot, and
    // undo does not read it.
    std::array<BcdNumber, kLists> old{};
    std::array<bool, kLists> existed{};
};

struct Plot {
    PictPlotState& state;
    // edit_item_set changes these tables after they were registered by address, so they have to
    // stay in place while the menu level is open.
    std::array<FkeyMenu, 3> menus{};
    UndoRecord undo{};
    // Stays false until a point is written in this run of Plot mode, so UNDO cannot take away
    // points that were there on entry.
    bool plotted = false;
    // True while the last point is taken away; the next UNDO then puts it back.
    bool undone = false;
    int32_t x = PICT_POINTER_HOME_X;
    int32_t y = PICT_POINTER_HOME_Y;
    PictPatch patch{};
};

void menus_fill(Plot& p) {
    for (FkeyMenu& m : p.menus) {
        for (FkeyMenuItem& item : m.items) item = kBlank;
    }
    p.menus[0].items[0] = kNone;
    p.menus[1].items[0] = FkeyMenuItem{LABEL_PICTURE, FKEY_KIND_OPEN_MENU, 2};
    p.menus[1].items[1] = control(LABEL_UNDO, PICT_CMD_UNDO);
    p.menus[2].items[0] = control(LABEL_PICT_MEMORY, PICT_CMD_PICT_MEMORY);
    p.menus[2].items[1] = control(LABEL_SAVE_AS, PICT_CMD_SAVE_PICTURE);
}

// EDIT shows in menu 1 exactly while points exist.
void edit_item_set(Plot& p) {
    p.menus[1].items[2] = p.state.point_count > 0 ? control(LABEL_EDIT, PICT_CMD_EDIT) : kBlank;
}

bool menu_open() {
    return fkey_effective_menu() > 0;
}

void status_for(bool open) {
    if (open) {
        status_clear_text(1);
        status_user_icons[0] = StatusUserIcon{};
    } else {
        status_set_text_style(MSG_PLOT_HINT, STATUS_ALIGN_AFTER, COLOR_WHITE, 0);
        pictplot_status_icon(PICT_ICON_PLOT);
    }
    status_dirty = 1;
}

void redraw(Plot& p) {
    pictplot_points_show(p.state);
    // The picture under the pointer has just been repainted, so the saved pixels are stale and
    // must not be copied back over it.
    p.patch.valid = 0;
}

void next_frame(Plot& p) {
    if (p.state.pict_kind != PICT_KIND_SERIES) return;
    (void)pictplot_file_load(p.state, 1, 0);
    pictplot_screen_redraw(p.state);
    p.patch.valid = 0;
}

// Each list cut back to point_count elements.
void lists_cut(PictPlotState& state) {
    for (PictList which : kAll) {
        while (pictplot_list_length(which) > state.point_count) {
            // A failed removal leaves the length as it was, so without this break the loop would
            // not end.
            if (pictplot_list_remove(which, pictplot_list_length(which)) != 0) break;
        }
    }
    pictplot_lengths_update(state);
}

// Adds a point at the pointer. 0, or 4 after the Memory ERROR box when a list could not be
// made (a write that fails shows the box and leaves the lists as they were; Plot mode goes on).
int plot_point(Plot& p) {
    PictPlotState& s = p.state;
    p.undone = false;
    if (s.point_count >= s.capacity) {
        (void)pictplot_info_popup(PICT_INFO_TOO_MANY);
        return 0;
    }
    const uint32_t n = s.point_count + 1u;
    BcdNumber values[kLists] = {};
    graph_column_to_x(values[0], p.x, s.pict_view, 0);
    graph_row_to_y(values[1], p.y, s.pict_view);
    values[2] = pictplot_point_time(s, n);
    values[3] = number_stored_small_int(s.plot_colour);
    for (int i = 0; i < kLists; ++i) {
        // Must be noted before the writes below replace the element. With 5 points n is 6: an X
        // list of 5 elements gives false and len_x later grows to 6, while a T list of 8 gives
        // true, its sixth value is kept in old and len_t stays 8.
        p.undo.existed[i] = pictplot_list_length(kAll[i]) >= n;
        if (p.undo.existed[i]) (void)pictplot_list_get(kAll[i], n, p.undo.old[i]);
        p.undo.written[i] = values[i];
    }
    if (pictplot_lists_ensure() != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    for (int i = 0; i < kLists; ++i) {
        if (pictplot_list_put(kAll[i], n, values[i]) != 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            lists_cut(s);
            redraw(p);
            return 0;
        }
    }
    // Raised only after all four writes succeeded. Until then point_count is still the old count,
    // which is what lists_cut uses to drop a half-written point.
    s.point_count = static_cast<uint16_t>(n);
    s.has_points = 1;
    p.plotted = true;
    if (!p.undo.existed[0]) ++s.len_x;
    if (!p.undo.existed[1]) ++s.len_y;
    if (!p.undo.existed[2]) ++s.len_t;
    redraw(p);
    if (s.point_count == s.capacity) {
        (void)pictplot_info_popup(PICT_INFO_FINISH);
        redraw(p);
    }
    edit_item_set(p);
    next_frame(p);
    return 0;
}

void undo(Plot& p) {
    PictPlotState& s = p.state;
    pictplot_menu_base(0);
    if (!p.plotted) return;
    if (!p.undone && s.point_count > 0) {
        const uint32_t n = s.point_count;
        // Reads the elements again before they go, so that a second UNDO puts back what the lists
        // held at this moment.
        for (int i = 0; i < kLists; ++i) {
            (void)pictplot_list_get(kAll[i], n, p.undo.written[i]);
            if (!p.undo.existed[i]) {
                (void)pictplot_list_remove(kAll[i], n);
            } else if (pictplot_list_put(kAll[i], n, p.undo.old[i]) != 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
            }
        }
        --s.point_count;
        p.undone = true;
    } else if (p.undone) {
        // The mirror of the branch above: with 6 points the first UNDO works on element 6 and
        // leaves 5, and this one writes element 5 + 1 = 6 again.
        const uint32_t n = s.point_count + 1u;
        for (int i = 0; i < kLists; ++i) {
            if (pictplot_list_put(kAll[i], n, p.undo.written[i]) != 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
            }
        }
        ++s.point_count;
        p.undone = false;
    }
    const uint16_t count = s.point_count;
    // Read back from the lists, because an element that existed before the plot was overwritten
    // and not removed, so the lengths need not follow point_count.
    s.len_x = pictplot_list_length(PICT_LIST_X);
    s.len_y = pictplot_list_length(PICT_LIST_Y);
    s.len_t = pictplot_list_length(PICT_LIST_T);
    s.point_count = count;
    s.has_points = count > 0 ? 1 : 0;
    edit_item_set(p);
    redraw(p);
    next_frame(p);
}

}  // namespace

int pictplot_plot_mode(PictPlotState& state) {
    Plot p{state};
    if (state.point_count == state.capacity) (void)pictplot_info_popup(PICT_INFO_FINISH);
    PictScreenSave saved(3);
    key_mask = kMask;
    menus_fill(p);
    edit_item_set(p);
    pictplot_menu_labels(p.menus.data(), 3);
    for (int id = 0; id < 3; ++id) fkey_register_menu(id, &p.menus[static_cast<size_t>(id)]);
    fkey_open_level(0);
    status_for(false);
    redraw(p);
    next_frame(p);

    int result = 0;
    bool was_open = false;
    for (;;) {
        // The order matters: the old pointer is wiped, then the clean pixels at the new position
        // are saved, then the pointer is drawn. Saving after drawing would keep the pointer itself
        // and leave a trail.
        pictplot_pointer_restore(p.patch);
        const PictPos pos{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
        pictplot_pointer_save(pos, p.patch);
        pictplot_pointer_draw(pos);
        const bool open = menu_open();
        // Updated only when the menu opens or closes; was_open starts false to match the
        // status_for(false) call before the loop.
        if (open != was_open) status_for(open);
        was_open = open;
        if (open) fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        if (kind == 1) {
            if (!open) (void)pictplot_pointer_key(key, p.x, p.y, true);
            continue;
        }
        // With a menu open the pointer stands still and its keys fall through to the tests below.
        if (!open && pictplot_pointer_key(key, p.x, p.y, false)) continue;
        if (key == KEY_CTRL_EXE && !open) {
            if (plot_point(p) == CALC_ERR_MEMORY) {
                result = CALC_ERR_MEMORY;
                break;
            }
        } else if (key == PICT_CMD_UNDO || key == KEY_CTRL_UNDO) {
            undo(p);
        } else if (key == KEY_CTRL_OPTN) {
            pictplot_menu_base(1);
        } else if (key == KEY_CTRL_EXIT) {
            // EXIT goes back one step at a time: it closes an open menu first, and only without
            // one does it leave Plot mode. QUIT leaves in both cases.
            if (open) {
                pictplot_menu_base(0);
                redraw(p);
            } else {
                result = PICT_RESULT_EXIT;
                break;
            }
        } else if (key == KEY_CTRL_QUIT) {
            result = PICT_RESULT_QUIT;
            break;
        } else if (key == PICT_CMD_EDIT) {
            // EDIT is not handled here; the command is returned so that the caller can act on it
            // once the screen is restored.
            result = PICT_CMD_EDIT;
            break;
        } else if (key == PICT_CMD_PICT_MEMORY) {
            pictplot_picture_store_memory(state);
            pictplot_menu_base(0);
            redraw(p);
        } else if (key == PICT_CMD_SAVE_PICTURE) {
            pictplot_picture_save_file(state);
            pictplot_menu_base(0);
            redraw(p);
        }
    }
    if (state.point_count > 0) state.has_points = 1;
    pictplot_screen_redraw(state);
    fkey_close_level();
    pictplot_screen_restore(saved);
    status_clear_text(1);
    status_user_icons[0] = StatusUserIcon{};
    return result;
}
