// Zurevoz Azod's entry and picture screen. See pictplot_app.h.
#include "apps/pictplot/pictplot_app.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "apps/pictplot/pictplot_commands.h"
#include "apps/pictplot/pictplot_edit.h"
#include "apps/pictplot/pictplot_file.h"
#include "apps/pictplot/pictplot_graph.h"
#include "apps/pictplot/pictplot_list.h"
#include "apps/pictplot/pictplot_menu_items.h"
#include "apps/pictplot/pictplot_play.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_prepare.h"
#include "apps/pictplot/pictplot_profile.h"
#include "apps/pictplot/pictplot_regression.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_stat.h"
#include "apps/pictplot/pictplot_state.h"
#include "apps/pictplot/pictplot_views.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_scroll.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/sgraph/sgraph_yeq.h"
#include "storage/app_folders.h"
#include "storage/files/fls_folder.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_folders.h"
#include "sysui/choice_popup.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr KeyMask kMask = 0xD7;
constexpr int32_t MSG_PRESS_OPTN = 1785;
// Menu numbers run from 0 to 14. The array size, the label pass and the registration loop in
// start() all use this count, so a new menu needs it raised together with a new row in
// menus_start().
constexpr int kMenus = 15;
// pictplot_app_exit stops this timer when the application is left with the mode still at
// PICT_MODE_PLAYBACK.
constexpr int32_t kPlaybackTimer = 5;
// Stopped by pictplot_app_exit while the record's moving field is not 0.
constexpr int32_t kBlinkTimer = 6;
// Answers of the function list of DefG.
constexpr int32_t kYeqQuit = -1;
// DefG treats this answer like 0 and goes on to load the chosen functions. Any other answer that
// is neither 0 nor kYeqQuit resets the graphs instead.
constexpr int32_t kYeqExit = -2;
// The arrows move the picture's window by this many dots.
constexpr int32_t kScrollDots = 36;
// Both ends belong to the range. command() tests it last, after its switch and the picture
// commands, so a code that one of those takes does not get as far as the regressions.
constexpr int kFirstRegression = 14;
constexpr int kLastRegression = 25;

enum : int16_t {
    LABEL_FILE = 947,
    LABEL_PLOT = 358,
    LABEL_LIST = 876,
    LABEL_DEFG = 285,
    LABEL_MODIFY = 1117,
    LABEL_PAN = 1118,
    LABEL_PICTURE = 183,
    LABEL_PLAY = 1028,
    LABEL_FADE = 1137,
    LABEL_AXTRNS = 1165,
    LABEL_REG = 22,
    LABEL_EDIT = 42,
    LABEL_DELETE = 56,
    LABEL_PICT_MEMORY = 1154,
    LABEL_SAVE_AS = 946,
    LABEL_OPEN = 945,
    LABEL_SAVE = 1168,
    LABEL_TY = 1160,
    LABEL_TX = 1180,
    LABEL_AUTO = 53,
    LABEL_MANUAL = 54,
};

// Menu numbers of the picture screen.
enum : int32_t {
    // These numbers are indexes into app.menus and also the ids given to fkey_register_menu. Menu
    // 0 has six empty keys. Pages 1 to 3 serve a picture without points and pages 4 to 6 one with
    // points, so moving a row in menus_start() means changing these too.
    MENU_NONE = 0,
    MENU_NO_POINTS = 1,
    MENU_POINTS = 4,
};

using namespace pictplot_menu;

// The menus of the picture screen; 3 and 6 are patched before each pass, 10..13 are the
// regression models' menus the list and graph screens share.
constexpr FkeyMenu kEmptyMenu = menu(kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);

// A row's position is its menu number, the one that opens() and page() refer to. The page keys
// form two rings, 1 to 2 to 3 to 1 and 4 to 5 to 6 to 4, so paging does not cross between the
// menus with and without points. Inserting a row would shift every later target.
constexpr std::array<FkeyMenu, kMenus> menus_start() {
    std::array<FkeyMenu, kMenus> m = {
        menu(kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty),
        menu(opens(LABEL_FILE, 8), ctl(LABEL_PLOT, PICT_CMD_PLOT), ctl(LABEL_LIST, PICT_CMD_LIST),
             ctl(LABEL_DEFG, PICT_CMD_DEFG), ctl(LABEL_MODIFY, PICT_CMD_MODIFY), page(2)),
        menu(ctl(0, 0), kBlank, kBlank, kBlank, ctl(LABEL_PAN, PICT_CMD_PAN), page(3)),
        menu(opens(LABEL_PICTURE, 7), opens(LABEL_PLAY, 14), ctl(LABEL_FADE, PICT_CMD_FADE), kBlank,
             kBlank, page(1)),
        menu(opens(LABEL_FILE, 8), ctl(LABEL_PLOT, PICT_CMD_PLOT), ctl(LABEL_LIST, PICT_CMD_LIST),
             ctl(LABEL_DEFG, PICT_CMD_DEFG), ctl(LABEL_MODIFY, PICT_CMD_MODIFY), page(5)),
        menu(opens(LABEL_AXTRNS, 9), opens(LABEL_REG, 10), ctl(LABEL_EDIT, PICT_CMD_EDIT),
             ctl(LABEL_DELETE, PICT_CMD_DELETE), ctl(LABEL_PAN, PICT_CMD_PAN), page(6)),
        menu(opens(LABEL_PICTURE, 7), opens(LABEL_PLAY, 14), ctl(LABEL_FADE, PICT_CMD_FADE), kBlank,
             kBlank, page(4)),
        menu(ctl(LABEL_PICT_MEMORY, PICT_CMD_PICT_MEMORY),
             ctl(LABEL_SAVE_AS, PICT_CMD_SAVE_PICTURE)),
        menu(ctl(LABEL_OPEN, PICT_CMD_OPEN_FILE), ctl(LABEL_SAVE, PICT_CMD_SAVE),
             ctl(LABEL_SAVE_AS, PICT_CMD_SAVE_AS)),
        menu(ctl(LABEL_TY, PICT_CMD_TY), ctl(LABEL_TX, PICT_CMD_TX)),
        kEmptyMenu,
        kEmptyMenu,
        kEmptyMenu,
        kEmptyMenu,
        menu(ctl(LABEL_AUTO, PICT_CMD_AUTO), ctl(LABEL_MANUAL, PICT_CMD_MANUAL)),
    };
    // Replaces the empty placeholders from row 10 on. The row and the number passed must agree,
    // and the Reg key of menu 5 opens the same number 10.
    regression_menus(&m[10], 10);
    return m;
}
// Kept constant because menus_patch changes the working copy in app.menus. start() copies this
// table again, so patches made for an earlier picture do not carry over.
constexpr std::array<FkeyMenu, kMenus> kMenusStart = menus_start();

// Everything the application keeps while it runs, outside the entry's frame (the restart jump
// of MENU skips that frame).
struct AppBuffers {
    std::array<FkeyMenu, kMenus> menus;
    uint8_t pict_buf[PICT_BUF_BYTES];
    uint8_t plane_copy[PICT_PLANE_BYTES];
    GraphContext ctx;
    GraphFuncTable table;
};
// Static storage outlives each entry, so the pointers that start() puts into the record and the
// graph context stay valid after its frame is gone. For the same reason old contents remain until
// start() resets them.
AppBuffers app;

// PLAY only for a series of more than one frame; Fade I/O only for a full-colour picture.
void menus_patch(const PictPlotState& s) {
    // Menus 3 and 6 are the same page for a picture without and with points, so both get the same
    // change. It depends on the loaded file, hence the calls at the start of a pass and after
    // another file is opened. With a frame count of 1, for example, the second key is blank.
    for (int m : {3, 6}) {
        FkeyMenu& menu = app.menus[static_cast<size_t>(m)];
        menu.items[1] = s.frame_count > 1 ? opens(LABEL_PLAY, 14) : kBlank;
        menu.items[2] =
            s.pict_blit.pixel_type == BITMAP_RGB565 ? ctl(LABEL_FADE, PICT_CMD_FADE) : kBlank;
    }
}

// Family 23 needs both a graph seen and points present; otherwise 24 is built. Call it again after
// anything that may change the flag or the points, since the family is not rebuilt by itself.
void shift_family_set(const PictPlotState& s) {
    const bool graph = (s.flags & PICT_FLAG_GRAPH_SEEN) != 0 && s.has_points != 0;
    fkey_build_family(FKEY_FAMILY_SHIFT, graph ? 23 : 24);
}

// Menu 0 is the empty one, and picture_screen draws the bar only for a menu number above 0, so
// this also keeps the bar from being drawn.
void menus_to_base() {
    pictplot_menu_base(MENU_NONE);
}

void points_menu(const PictPlotState& s) {
    pictplot_menu_base(s.has_points != 0 ? MENU_POINTS : MENU_NO_POINTS);
}

void redraw_all(PictPlotState& s) {
    pictplot_points_show(s);
}

// Back to the picture screen: redrawn, the bar hidden, the status reset.
void back_to_picture(PictPlotState& s) {
    menus_to_base();
    redraw_all(s);
    pictplot_status_reset();
}

// The positions in saved_setup must match those in setup_bytes_restore. The residual list is
// cleared only after its value is saved, so a second call without a restore in between would save
// that 0 and lose the user's setting.
void setup_bytes_save(PictPlotState& s) {
    s.saved_setup[0] = system_state.grid;
    s.saved_setup[1] = system_state.axes;
    s.saved_setup[2] = system_state.label;
    s.saved_setup[3] = system_state.sketch_line;
    s.saved_setup[4] = system_state.sketch_colour;
    s.saved_setup[5] = system_state.resid_list;
    system_state.resid_list = 0;
}

// Run from pictplot_app_exit, so that changes made to these settings while the application runs do
// not stay behind in the system state.
void setup_bytes_restore(const PictPlotState& s) {
    system_state.grid = s.saved_setup[0];
    system_state.axes = s.saved_setup[1];
    system_state.label = s.saved_setup[2];
    system_state.sketch_line = s.saved_setup[3];
    system_state.sketch_colour = s.saved_setup[4];
    system_state.resid_list = s.saved_setup[5];
}

// The record, its buffers and the views set up; the file of PATH opened when it still loads.
bool start(PictPlotState& s) {
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    int index = 0;
    (void)mcs_folder_create(FOLDER_PICTPLT, &index);
    std::memset(app.pict_buf, 0xFF, sizeof app.pict_buf);
    std::memset(app.plane_copy, 0xFF, sizeof app.plane_copy);
    graph_planes_reset();
    // The context and its table still hold what the previous run left. They are emptied before the
    // pointers below are set, because doing it afterwards would wipe those pointers.
    app.ctx = GraphContext{};
    app.table = GraphFuncTable{};
    (void)pictplot_state_begin();
    s.pict_buf = app.pict_buf;
    s.plane_copy = app.plane_copy;
    s.gctx = &app.ctx;
    app.ctx.plane = graph_planes;
    app.ctx.funcs = &app.table;
    app.ctx.profile = &kPictPlotAppProfile;
    // The engine's loops show the picture and its points under the graphs.
    app.ctx.compose = pictplot_context_compose;
    pictplot_defaults(s);
    setup_bytes_save(s);
    graph_settings_load(app.ctx);
    (void)graph_view_setup(app.ctx, 1);
    // All three views start as the one in the context, so the view setup has to come before this
    // line.
    s.pict_view = s.pane_view = s.range_view = app.ctx.view;
    pictplot_graph_reset(s);

    bool open_now = false;
    // A remembered path counts only if the file is found and also loads; the load is not tried
    // when fls_info answers below 0. On failure the item is deleted and the path filled with its
    // end mark, so the next start does not try it again, and the false answer sends the entry to
    // the file choice.
    if (pictplot_path_item_read(s.file_path) == 0) {
        FlsFileInfo info{};
        if (fls_info(s.file_path, &info) < 0 || pictplot_file_load(s, 0, 0) != 0) {
            pictplot_path_item_delete();
            std::fill(std::begin(s.file_path), std::end(s.file_path), FLS_END);
        } else {
            open_now = true;
        }
    }
    status_set_text_style(MSG_PRESS_OPTN, STATUS_ALIGN_AFTER, COLOR_WHITE, 0);
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 1);
    key_mask = kMask;
    // The fresh copy comes before the labels and the registration, since copying later would
    // overwrite the labels just prepared.
    app.menus = kMenusStart;
    pictplot_menu_labels(app.menus.data(), kMenus);
    for (int id = 0; id < kMenus; ++id) fkey_register_menu(id, &app.menus[static_cast<size_t>(id)]);
    // Both menu stacks are emptied before menu 0 goes in as the base, so that no menu from before
    // this start lies under it.
    fkey_clear_menu_stack();
    fkey_clear_base_stack();
    fkey_push_base_menu(MENU_NONE);
    return open_now;
}

// The 16-bit draw switch of the statistical-graph slot in the kept slot table.
void draw_switch_set(PictPlotState& s, int slot, uint16_t on) {
    // The table is held as plain bytes, so the record is reached by its offset and the switch
    // written low byte first: on = 1 gives the bytes 1 and 0. This relies on the switch being the
    // first field of the record.
    uint8_t* entry = s.sg_draw + static_cast<size_t>(slot) * sizeof(StatGraphListRecord);
    entry[0] = static_cast<uint8_t>(on);
    entry[1] = static_cast<uint8_t>(on >> 8);
}

// The graph functions chosen with DefG drawn into the sketch layer over the picture.
void functions_draw(PictPlotState& s) {
    // The drawing call takes its window from the context, which may still hold the view of another
    // screen, so the picture's view is put there first.
    app.ctx.view = s.pict_view;
    app.ctx.screen_flags = 0;
    const int rc = graph_draw_all_funcs(app.ctx);
    // The answers 0 and 1 both pass without an error box.
    if (rc != 0 && rc != 1) (void)err_box(rc, 1);
    draw_switch_set(s, SGRAPH_FUNCTIONS_SLOT, 1);
}

}  // namespace

// The window is read from VWIN first, so store a changed view there before calling this. With
// graph axes, full chooses between drawing the whole screen and only composing it, and the
// function ends there. With picture axes full has no effect: the regression, or the axes and
// functions, are drawn first and the points last. The answer is that of the window step, whatever
// the drawing did.
int pictplot_screen_refresh(GraphContext& ctx, PictPlotState& s, int full) {
    const int rc = pictplot_view_from_vwin(s);
    if (s.axis_mode != PICT_AXIS_PICTURE) {
        if (full != 0) {
            pictplot_graph_screen_draw(s);
        } else {
            pictplot_graph_compose(s);
        }
        return rc;
    }
    if (s.reg_drawn != 0) {
        // The regression with its data graph (and the DefG functions) over the picture.
        if (pictplot_stat_graphs_redraw(s, ctx) != 0) pictplot_graph_reset(s);
    } else {
        pictplot_axes_redraw(s);
        // The overlay table is built only while functions are marked as drawn, and they are drawn
        // only if it holds at least one.
        if (s.yeq_drawn != 0 && pictplot_overlay_table(s, ctx) > 0) functions_draw(s);
    }
    pictplot_points_show(s);
    return rc;
}

namespace {

// After the Plot, Edit or List screen: redrawn with the menu of the points.
void after_sub_screen(PictPlotState& s) {
    redraw_all(s);
    points_menu(s);
    shift_family_set(s);
}

// Does nothing for a picture that is not a series, so most callers need no test of their own.
void show_frame_of_points(PictPlotState& s) {
    if (s.pict_kind != PICT_KIND_SERIES) return;
    (void)pictplot_file_load(s, 1, 0);
}

// A command of the picture screen. The next command to run instead of waiting for a key, or 0.
int32_t command(PictPlotState& s, int32_t key, bool& reopen) {
    // The answer becomes the pending command of picture_screen. When Plot answers PICT_CMD_EDIT,
    // for example, the next turn of the loop runs Edit without waiting for a key, so the two
    // screens can alternate without calling each other. A key that nothing here takes ends with 0.
    switch (key) {
        case KEY_CTRL_OPTN:
            points_menu(s);
            pictplot_status_reset();
            return 0;
        case KEY_CTRL_EXIT:
        case KEY_CTRL_QUIT:
            back_to_picture(s);
            return 0;
        case PICT_CMD_PLOT: {
            s.mode = PICT_MODE_PLOT;
            const uint16_t before = s.point_count;
            const int r = pictplot_plot_mode(s);
            // Graphs are reset only if the number of points changed; opening Plot and leaving it
            // again keeps a drawn regression.
            if (s.point_count != before) pictplot_graph_reset(s);
            // Put back before any of the returns below, so that each way out leaves the record in
            // picture mode.
            s.mode = PICT_MODE_PICTURE;
            if (r == CALC_ERR_MEMORY) return 0;
            show_frame_of_points(s);
            if (r == PICT_CMD_EDIT) return PICT_CMD_EDIT;
            if (r == PICT_RESULT_QUIT) {
                back_to_picture(s);
                return 0;
            }
            after_sub_screen(s);
            return 0;
        }
        case PICT_CMD_EDIT: {
            if (s.point_count == 0) return 0;
            s.mode = PICT_MODE_EDIT;
            const int r = pictplot_edit_mode(s);
            s.mode = PICT_MODE_PICTURE;
            if (s.pict_kind == PICT_KIND_SERIES) {
                s.cur_point = s.point_count;
                show_frame_of_points(s);
            }
            if (r == PICT_CMD_PLOT) return PICT_CMD_PLOT;
            if (r == PICT_RESULT_QUIT) {
                back_to_picture(s);
                return 0;
            }
            after_sub_screen(s);
            return 0;
        }
        case PICT_CMD_DELETE: {
            const int answer = pictplot_delete_all_popup(0);
            if (answer == 1) {
                pictplot_points_clear(s);
                show_frame_of_points(s);
                pictplot_graph_reset(s);
                // Page 1 and family 24 are what points_menu and shift_family_set choose for a
                // record without points.
                pictplot_menu_base(MENU_NO_POINTS);
                fkey_build_family(FKEY_FAMILY_SHIFT, 24);
            }
            redraw_all(s);
            return 0;
        }
        case PICT_CMD_LIST: {
            s.mode = PICT_MODE_LIST;
            const int r = pictplot_list_screen(s);
            s.mode = PICT_MODE_PICTURE;
            pictplot_lengths_update(s);
            if (s.pict_kind == PICT_KIND_SERIES && s.point_count > 1) show_frame_of_points(s);
            // Must be tested before the pictplot_graph_reset below, because a regression that
            // stays on the screen has to leave by this return.
            if (r == PICT_REGRESSION_DRAWN) {
                // The regression drawn from the List screen stays over the picture.
                s.reg_drawn = 1;
                menus_to_base();
                shift_family_set(s);
                redraw_all(s);
                return 0;
            }
            pictplot_graph_reset(s);
            // These are run next as pending commands, so the user goes from the list straight to
            // plotting or to a graph.
            if (r == PICT_CMD_PLOT || r == PICT_CMD_TX || r == PICT_CMD_TY) return r;
            if (r == PICT_RESULT_QUIT) {
                back_to_picture(s);
                return 0;
            }
            after_sub_screen(s);
            return 0;
        }
        case PICT_CMD_TX:
        case PICT_CMD_TY:
        case KEY_CTRL_GRAPH_TABLE: {
            (void)pictplot_views_from_vwin(s);
            // The other two views begin as copies of the picture's, so the views must have been
            // read from VWIN by now.
            s.pane_view = s.pict_view;
            s.range_view = s.pict_view;
            if (key == PICT_CMD_TY) {
                s.axis_mode = PICT_AXIS_TY;
            } else if (key == PICT_CMD_TX) {
                s.axis_mode = PICT_AXIS_TX;
            } else {
                // The table key names no axis itself: the flag selects TX, and with the flag clear
                // it is TY.
                s.axis_mode = (s.flags & PICT_FLAG_LAST_TX) != 0 ? PICT_AXIS_TX : PICT_AXIS_TY;
            }
            const int r = pictplot_graph_screen(s);
            shift_family_set(s);
            // pictplot_screen_refresh branches on this mode, so it returns to the picture before
            // anything is redrawn. The picture's view is then stored in VWIN before the views are
            // read back; the other order would take over whatever window the graph screen left
            // there.
            s.axis_mode = PICT_AXIS_PICTURE;
            app.ctx.view = s.pict_view;
            (void)pictplot_vwin_store_picture_view(s);
            (void)pictplot_views_from_vwin(s);
            s.mode = PICT_MODE_PICTURE;
            pictplot_graph_reset(s);
            if (r == PICT_RESULT_QUIT) {
                back_to_picture(s);
                return 0;
            }
            if (r == PICT_CMD_LIST) return PICT_CMD_LIST;
            redraw_all(s);
            return 0;
        }
        case PICT_CMD_OPEN_FILE: {
            const int r = pictplot_file_open(s, 1);
            // With the path item gone and reopen set, picture_screen returns and the entry's loop
            // asks for a file again.
            if (r == CALC_ERR_MEMORY) {
                pictplot_path_item_delete();
                reopen = true;
                return 0;
            }
            // Only EXE means that another picture is open. Its frame count and pixel type may
            // differ, so the menus are patched again; with any other answer the present picture is
            // just redrawn.
            if (r == KEY_CTRL_EXE) {
                pictplot_status_reset();
                fkey_build_family(FKEY_FAMILY_SHIFT, 23);
                menus_to_base();
                (void)pictplot_vwin_store_picture_view(s);
                (void)graph_origvwin_store();
                pictplot_graph_reset(s);
                menus_patch(s);
            }
            redraw_all(s);
            return 0;
        }
        case PICT_CMD_AUTO:
        case PICT_CMD_MANUAL: {
            if (s.pict_kind != PICT_KIND_SERIES) return 0;
            const int32_t r = pictplot_playback(key, s);
            if (r == KEY_CTRL_QUIT) {
                back_to_picture(s);
            } else {
                redraw_all(s);
            }
            return 0;
        }
        // The picture's window is stored in VWIN first because the scroll call receives only the
        // step and the key. A scroll that does not answer 0 leaves the screen as it is.
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
            (void)pictplot_vwin_store_picture_view(s);
            // Scrolled: the picture's window from VWIN, the graphs over it drawn again there.
            if (graph_scroll_view(kScrollDots, key) == 0) {
                (void)pictplot_screen_refresh(app.ctx, s, 0);
            }
            return 0;
        case PICT_CMD_DEFG: {
            // Allowed while graphs are drawn over the points or their statistics can be prepared.
            StatGraphSet graphs{};
            if (s.reg_drawn == 0 && s.yeq_drawn == 0 &&
                pictplot_stat_graphs_prepare(s, graphs) != 0) {
                return 0;
            }
            if (s.has_points == 0) {
                // Without points the statistical slots are switched off, so that only the
                // functions slot can be switched on further down.
                for (int slot = 0; slot < SGRAPH_DRAWN_SLOTS; ++slot) draw_switch_set(s, slot, 0);
            }
            int changed = 0;
            // The function list runs without the full-colour mode. The mode is set again right
            // after the call, ahead of every return that follows.
            status_display_mode = STATUS_DISPLAY_MODE_PENDING;
            const int32_t r = sgraph_yeq_edit(changed, app.ctx);
            status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
            if (r == kYeqQuit) {
                back_to_picture(s);
                return 0;
            }
            if (r != 0 && r != kYeqExit) {
                pictplot_graph_reset(s);
                redraw_all(s);
                return 0;
            }
            // The functions chosen are drawn over the picture with a drawn regression.
            const bool selected = graph_func_table_load(app.ctx, GFUNC_SELECT_STAT) > 0;
            // The second condition handles deselection. If functions were drawn and none is
            // selected now, yeq_drawn goes from 1 to 0, the slot is switched off, and the refresh
            // draws the picture without them.
            if (selected || s.yeq_drawn != 0) {
                s.yeq_drawn = selected ? 1 : 0;
                draw_switch_set(s, SGRAPH_FUNCTIONS_SLOT, s.yeq_drawn);
                (void)pictplot_screen_refresh(app.ctx, s, 0);
                return 0;
            }
            redraw_all(s);
            return 0;
        }
        case PICT_CMD_FADE: {
            // The same test as in menus_patch, repeated here because the command itself does not
            // depend on what the menu shows.
            if (s.pict_blit.pixel_type != BITMAP_RGB565) return 0;
            redraw_all(s);
            const uint32_t old = s.fade;
            int32_t value = static_cast<int32_t>(s.fade);
            int r = POPUP_CHANGED;
            // Each change is shown on the picture at once. The value is limited before it becomes
            // unsigned: -5 gives 0 and 130 gives 100, whereas a plain cast of -5 would give a huge
            // number. When the slider ends with anything but 0, the old fade comes back, and the
            // last redraw shows it.
            while ((r = popup_percent_slider(&value)) == POPUP_CHANGED) {
                s.fade = static_cast<uint32_t>(std::clamp(value, 0, 100));
                redraw_all(s);
            }
            if (r != 0) s.fade = old;
            redraw_all(s);
            return 0;
        }
        case PICT_CMD_SAVE:
            (void)pictplot_file_save(s);
            (void)pictplot_vwin_store_picture_view(s);
            (void)graph_origvwin_store();
            menus_to_base();
            redraw_all(s);
            return 0;
        case PICT_CMD_SAVE_AS:
            (void)pictplot_file_save_as(s);
            menus_to_base();
            pictplot_status_reset();
            redraw_all(s);
            return 0;
        case PICT_CMD_SAVE_PICTURE:
            pictplot_picture_save_file(s);
            redraw_all(s);
            return 0;
        case PICT_CMD_PICT_MEMORY:
            pictplot_picture_store_memory(s);
            fkey_reset_level_to_base();
            redraw_all(s);
            return 0;
        case KEY_CTRL_VWINDOW: {
            disp_fill_content(COLOR_WHITE);
            // The refresh reads the window from VWIN again, which a plain redraw does not do here.
            // Drawn functions need it whatever the screen answered.
            if (vwin_screen(VWIN_SCREEN_NORMAL) == 0 || s.yeq_drawn != 0) {
                status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
                (void)pictplot_screen_refresh(app.ctx, s, 0);
                return 0;
            }
            redraw_all(s);
            return 0;
        }
        case KEY_CTRL_SETUP: {
            int changed = 0;
            const int32_t r = pictplot_setup_screen(s, &changed);
            if (changed != 0) (void)pictplot_points_recolour(s);
            if (r == KEY_CTRL_QUIT) {
                back_to_picture(s);
                return 0;
            }
            // Drawn functions call for the refresh even when no setting was changed, since
            // redraw_all shows only the picture with its points.
            if (changed != 0 || s.yeq_drawn != 0) {
                (void)pictplot_screen_refresh(app.ctx, s, 0);
                return 0;
            }
            redraw_all(s);
            return 0;
        }
        case KEY_CTRL_FORMAT: {
            if (s.has_points == 0) return 0;
            uint8_t colour = s.plot_colour;
            // The colour is edited in a local copy, so a cancelled choice or COLOR_NONE leaves the
            // plot colour and the points as they were.
            if (popup_choose_color(4, &colour, 0, 1u << COLOR_WHITE, 1) == 0 &&
                colour != COLOR_NONE) {
                s.plot_colour = colour;
                (void)pictplot_points_recolour(s);
            }
            redraw_all(s);
            return 0;
        }
        default:
            break;
    }
    if (pictplot_picture_command_is(key)) return pictplot_picture_command(s, key);
    if (key >= kFirstRegression && key <= kLastRegression) {
        // Every X and Y value needs its T value: with 3 entries in T and 4 in X this is a
        // dimension error. A longer T list is accepted.
        if (s.len_t < s.len_x || s.len_t < s.len_y) {
            (void)err_box(CALC_ERR_DIMENSION, 1);
            redraw_all(s);
            return 0;
        }
        s.axis_mode = PICT_AXIS_PICTURE;
        if (pictplot_stat_conditions_set(s) != 0) {
            redraw_all(s);
            return 0;
        }
        // Four kinds of answer follow. A drawn regression is marked and shown; SETUP and V-Window
        // are passed back as the next command; -22 returns to the picture; any other value below
        // -20, such as -21, also closes the menus and redraws. What remains resets the graphs.
        const int32_t r = pictplot_regression_command(key);
        if (r == PICT_REGRESSION_DRAWN) {
            s.reg_drawn = 1;
            menus_to_base();
            pictplot_status_reset();
            pictplot_draw_background(s);
            pictplot_screen_redraw(s);
        } else if (r == KEY_CTRL_SETUP || r == KEY_CTRL_VWINDOW) {
            return r;
        } else if (r == -22) {
            back_to_picture(s);
        } else if (r < -20) {
            menus_to_base();
            pictplot_status_reset();
            redraw_all(s);
        } else {
            pictplot_graph_reset(s);
            redraw_all(s);
        }
    }
    return 0;
}

// One pass of the picture screen: the file open, the screen drawn, keys until the file must be
// chosen again.
void picture_screen(PictPlotState& s) {
    pictplot_status_reset();
    menus_patch(s);
    shift_family_set(s);
    // The second store is skipped if the first fails. Either failure also forgets the path, so
    // that the next start does not open the same file and fail again.
    if (pictplot_vwin_store_picture_view(s) != 0 || graph_origvwin_store() != 0) {
        pictplot_path_item_delete();
        (void)err_raise(CALC_ERR_MEMORY);
        return;
    }
    StatGraphSet graphs{};
    // Returning here sends the entry back to the file choice, just as a failed store does.
    if (pictplot_stat_graphs_prepare(s, graphs) != 0) {
        pictplot_path_item_delete();
        return;
    }
    redraw_all(s);
    int32_t pending = 0;
    int32_t previous_menu = 0;
    for (;;) {
        int32_t key = pending;
        pending = 0;
        if (key == 0) {
            // The bar is drawn before each wait while a menu is active. When a SHIFT menu was
            // active at the last wait and none is now, its bar is still on the screen, so the
            // picture is drawn again over it.
            const int32_t current = fkey_effective_menu();
            if (current > 0) {
                fkey_draw_bar();
            } else if (previous_menu >= FKEY_SHIFT_FIRST && previous_menu <= FKEY_SHIFT_LAST) {
                redraw_all(s);
            }
            previous_menu = current;
            KeyCode k = 0;
            const int kind = key_wait(&k);
            // Of the character keys only '+' and '-' (the zoom keys) count here.
            if (kind == 1 && k != GRAPH_ZOOM_KEY_IN && k != GRAPH_ZOOM_KEY_OUT) continue;
            key = k;
        }
        bool reopen = false;
        pending = command(s, key, reopen);
        // Any pending command is dropped here, since it would belong to the picture being left.
        if (reopen) return;
    }
}

}  // namespace

// Does nothing if no record is active. The timers stop first, and the record is ended last because
// the steps between still read it: the saved settings and the picture's view both come from there.
void pictplot_app_exit() {
    PictPlotState* s = pictplot_state;
    if (s == nullptr) return;
    if (s->mode == PICT_MODE_PLAYBACK) (void)timer_stop(kPlaybackTimer);
    if (s->moving != 0) (void)timer_stop(kBlinkTimer);
    setup_bytes_restore(*s);
    (void)pictplot_vwin_store_picture_view(*s);
    pictplot_temp_lists_delete();
    vwin_set_app_picture(nullptr);
    // Lifts the mask that start() set, so the keys it turned off work again outside the
    // application.
    key_mask = 0;
    pictplot_state_end();
}

// The loop has no way out, so the cleanup belongs in pictplot_app_exit and not after it.
void pictplot_app_entry(int, uint16_t) {
    PictPlotState& s = pictplot_state_storage();
    bool open_now = start(s);
    for (;;) {
        while (!open_now) {
            const int r = pictplot_file_open(s, 0);
            // Only EXE counts as a file opened; any other answer shows the choice again, so
            // picture_screen does not run without a picture.
            open_now = r == KEY_CTRL_EXE;
        }
        picture_screen(s);
        // The remembered file serves only the first pass. Whenever picture_screen returns, a file
        // has to be chosen.
        open_now = false;
    }
}
