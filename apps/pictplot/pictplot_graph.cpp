// The graph screen. See pictplot_graph.h.
#include "apps/pictplot/pictplot_graph.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "apps/pictplot/pictplot_edit.h"
#include "apps/pictplot/pictplot_graph_cmds.h"
#include "apps/pictplot/pictplot_menu_items.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_regression.h"
#include "apps/pictplot/pictplot_screen.h"
#include "apps/pictplot/pictplot_screens.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_views.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "engines/graph/engine/graph_axes.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_scroll.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/sgraph/sgraph_records.h"
#include "storage/graph/pictplot_items.h"
#include "storage/list_attrs.h"
#include "storage/stat_temps.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// Runs the split graph screen from one key loop in pictplot_graph_screen. A full draw builds the
// left pane's picture in half_buffer, draws axes and points of both panes into the graph planes,
// then composes picture, planes, point layer and divider on the display; composing alone repeats
// just the last step. The panes share one graph context, so view and screen_flags are switched for
// a pane and put back to pict_view and 0 afterwards. A change of split_mode or cutout_x needs
// pictplot_pane_view_compute before the next draw. P-LINK and Cutout run their own key loops
// inside the main one.
constexpr KeyMask kMask = 199;
constexpr int32_t kScrollDots = 36;
constexpr uint16_t kDivider = 0xF81F;
// The last of the pane's 192 columns; pictplot_graph_compose copies one column less, so the
// divider covers no picture pixel.
constexpr int32_t kDividerColumn = 191;
constexpr int32_t kPane = 192;
constexpr int kMenus = 7;
constexpr int16_t LABEL_SWITCH = 1181;
constexpr int16_t LABEL_CUTOUT = 1182;
constexpr int16_t LABEL_LIST = 876;
constexpr int16_t LABEL_PLINK = 1156;
constexpr int16_t LABEL_REG = 22;
constexpr int32_t kRegressionMenu = 3;  // 3..6

// The one store for the left pane's picture. PictPlotState::half_buf points here from the first
// build until the graph screen ends, and is null otherwise as far as composing is concerned.
uint8_t half_buffer[PICT_HALF_BYTES];

using namespace pictplot_menu;

// Blanks every item first, so positions not filled below stay blank. Menu 0 stands for "no menu
// open", 1 and 2 are the base menus, and the regression menus start at 3.
std::array<FkeyMenu, kMenus> menus_made() {
    std::array<FkeyMenu, kMenus> m{};
    for (FkeyMenu& menu : m) {
        for (FkeyMenuItem& item : menu.items) item = kBlank;
    }
    m[0].items[0] = kEmpty;
    m[1].items[0] = ctl(LABEL_SWITCH, PICT_CMD_SWITCH);
    m[1].items[1] = ctl(LABEL_CUTOUT, PICT_CMD_CUTOUT);
    m[1].items[2] = ctl(LABEL_LIST, PICT_CMD_LIST);
    m[1].items[3] = opens(LABEL_REG, kRegressionMenu);
    m[1].items[4] = ctl(LABEL_PLINK, PICT_CMD_PLINK);
    // The same menu without Cutout, for layouts 0 and 2, whose pictures do not depend on cutout_x.
    m[2] = m[1];
    m[2].items[1] = kBlank;
    regression_menus(&m[kRegressionMenu], kRegressionMenu);
    return m;
}

// Refilled on each entry to the graph screen before pointers to its elements are registered, so it
// has to outlive menus_made's local copy.
std::array<FkeyMenu, kMenus> menus;

// Pixel (x, y) of the kept picture (content coordinates, RGB565 as the display holds it).
const uint8_t* picture_pixel(const PictPlotState& s, int32_t x, int32_t y) {
    return s.pict_buf + (static_cast<size_t>(y) * PICT_SCREEN_W + static_cast<size_t>(x)) * 2;
}

// Two bytes a pixel in rows of 192: pixel (10, 2) starts at byte (2 * 192 + 10) * 2 = 788.
uint8_t* pane_pixel(int32_t x, int32_t y) {
    return half_buffer + (static_cast<size_t>(y) * kPane + static_cast<size_t>(x)) * 2;
}

// The pane's top row and height on the screen.
int32_t pane_top(const PictPlotState& s) {
    // Centres the half-size picture: 48 rows above, 96 of picture and 48 below make up the 192.
    return s.split_mode == 2 ? 48 : 0;
}

int32_t pane_height(const PictPlotState& s) {
    return s.split_mode == 2 ? 96 : kPane;
}

void divider() {
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        disp_vram_put(kDividerColumn, y + DISP_STATUS_ROWS, kDivider);
    }
}

// Layout 1 gets the menu with Cutout, the others the one without it.
void base_menu(const PictPlotState& s) {
    pictplot_menu_base(s.split_mode == 1 ? 1 : 2);
}

}  // namespace

void pictplot_picture_pane_build(PictPlotState& s) {
    s.half_buf = half_buffer;
    // Bytes of 0xFF are white in RGB565. That is what remains when there is no kept picture, and
    // below row 95 in layout 2, where just 96 rows are filled.
    std::memset(half_buffer, 0xFF, sizeof half_buffer);
    if (s.pict_buf == nullptr) return;
    const int32_t rows = pane_height(s);
    for (int32_t y = 0; y < rows; ++y) {
        // Layout 2 takes every second row, so pane row 95 comes from picture row 190; the other
        // layouts take rows one to one.
        const int32_t from_y = s.split_mode == 2 ? 2 * y : y;
        for (int32_t x = 0; x < kPane; ++x) {
            // Layouts 0 and 2 halve the width: pane column 191 comes from picture column 382. In
            // layout 1 the minimum repeats the picture's last column instead of reading on into
            // the next row.
            const int32_t from_x =
                s.split_mode == 1 ? std::min(s.cutout_x + x, PICT_SCREEN_W - 1) : 2 * x;
            std::memcpy(pane_pixel(x, y), picture_pixel(s, from_x, from_y), 2);
        }
    }
}

// Layers from bottom to top: white, the pane's picture, the two graph planes, the point layer, the
// divider. Buffers that are null are passed over, and no plane is redrawn, so this is enough after
// a menu or popup has covered the screen.
void pictplot_graph_compose(PictPlotState& s) {
    disp_fill_content(COLOR_WHITE);
    if (s.half_buf != nullptr) {
        const int32_t top = pane_top(s);
        for (int32_t y = 0; y < pane_height(s); ++y) {
            for (int32_t x = 0; x < kPane - 1; ++x) {
                const uint8_t* p = pane_pixel(x, y);
                // The high byte comes first in the buffer: 0xF8, 0x1F reads as 0xF81F.
                const uint16_t c = static_cast<uint16_t>(p[0] << 8 | p[1]);
                // Fade 0 puts the pixel out as it is; another level blends it with white, on the
                // display alone, so half_buf keeps the full colours.
                disp_vram_put_raw(
                    x, top + y + DISP_STATUS_ROWS,
                    s.fade != 0 ? disp_blend_rgb565(RGB565_WHITE, c, static_cast<int32_t>(s.fade))
                                : c);
            }
        }
    }
    if (s.gctx != nullptr) {
        // The second plane is put out before the first, so the first plane's dots land last.
        graph_plane_to_display(0, s.gctx->plane + GRAPH_PLANE_BYTES);
        graph_plane_to_display(0, s.gctx->plane);
    }
    if (s.plane_copy != nullptr) {
        // While P-LINK blinks a point the second layer holds every point but that one.
        graph_plane_to_display(0, s.plane_copy + (s.moving != 0 ? PICT_LAYER_BYTES : 0));
    }
    divider();
    disp_dirty_all();
}

void pictplot_graph_screen_draw(PictPlotState& s) {
    if (s.gctx == nullptr) return;
    GraphContext& ctx = *s.gctx;
    graph_planes_clear();
    pictplot_picture_pane_build(s);
    // The left pane: the picture's coordinates in the pane's view.
    ctx.view = s.pane_view;
    ctx.screen_flags = PICT_PANE;
    (void)graph_draw_axes_grid(ctx, graph_grid_setting(), graph_axes_setting(), GRAPH_SCREEN_SPLIT);
    pictplot_draw_background(s);
    // The right pane: the points against time.
    pictplot_graph_view_set(s);
    ctx.screen_flags = PICT_PANE | PICT_PANE_RIGHT;
    // Its axes are named by the plot mode: "t" with "y" or "x".
    const uint8_t time_axis = ctx.time_axis;
    ctx.time_axis = s.axis_mode == PICT_AXIS_TX   ? GRAPH_TIME_AXIS_X
                    : s.axis_mode == PICT_AXIS_TY ? GRAPH_TIME_AXIS_Y
                                                  : 0;
    (void)graph_draw_axes_grid(ctx, graph_grid_setting(), graph_axes_setting(),
                               GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF);
    ctx.time_axis = time_axis;
    pictplot_draw_background(s);
    if (const int code = pictplot_regression_curve_draw(s)) {
        // The regression's lists are gone or broken: it is no longer drawn.
        s.reg_drawn = 0;
        for (int k = 0; k < SGRAPH_DRAWN_SLOTS; ++k) sgraph_slot_temps_delete(k);
        sgraph_common_temps_delete();
        item_dclist_delete_all();
        ctx.screen_flags = 0;
        ctx.view = s.pict_view;
        // Composed first so that the error box stands over a finished graph; the compose at the
        // end of the function then runs again and removes the box.
        pictplot_graph_compose(s);
        (void)err_box(code, 1);
    }
    ctx.screen_flags = 0;
    ctx.view = s.pict_view;
    pictplot_graph_compose(s);
}

// Redraws the whole picture with its frame for each key, which also wipes the old frame. EXE and
// EXIT end in layout 1 with the graph screen drawn; QUIT draws nothing, since the caller then
// leaves the screen.
int32_t pictplot_cutout(PictPlotState& s) {
    const int32_t kept = s.cutout_x;
    if (s.gctx != nullptr) s.gctx->screen_flags = 0;
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    int32_t ended = 0;
    for (;;) {
        if (s.pict_buf != nullptr) {
            std::memcpy(Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, s.pict_buf, DISP_CONTENT_BYTES);
        }
        const uint8_t axis_mode = static_cast<uint8_t>(s.axis_mode);
        // Lent for this one draw, so that the background is the picture's and not the time
        // graph's; put back at once, because the T-Y or T-X choice must survive the cutout.
        s.axis_mode = PICT_AXIS_PICTURE;
        if (s.gctx != nullptr) s.gctx->view = s.pict_view;
        pictplot_draw_background(s);
        s.axis_mode = axis_mode;
        if (s.plane_copy != nullptr) graph_plane_to_display(0, s.plane_copy);
        // Both columns belong to the cutout: cutout_x 96 frames columns 96 to 287.
        const int32_t x1 = s.cutout_x, x2 = s.cutout_x + kPane - 1;
        for (int32_t x = x1; x <= x2; ++x) {
            disp_vram_put(x, DISP_STATUS_ROWS, magenta);
            disp_vram_put(x, DISP_STATUS_ROWS + kPane - 1, magenta);
        }
        for (int32_t y = 0; y < kPane; ++y) {
            disp_vram_put(x1, y + DISP_STATUS_ROWS, magenta);
            disp_vram_put(x2, y + DISP_STATUS_ROWS, magenta);
        }
        disp_dirty_all();
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_LEFT) {
            // Moves by 3 columns and stops at the edge: from 2, LEFT gives 0, not -1.
            s.cutout_x = std::max(s.cutout_x - 3, 0);
        } else if (key == KEY_CTRL_RIGHT) {
            s.cutout_x = std::min(s.cutout_x + 3, PICT_CUTOUT_X_MAX);
        } else if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT) {
            if (key == KEY_CTRL_EXIT) s.cutout_x = kept;
            s.split_mode = 1;
            // The pane's view has to follow the new cutout_x before the draw, or axes and points
            // would not match the picture under them.
            pictplot_pane_view_compute(s);
            pictplot_graph_screen_draw(s);
            ended = key;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            ended = key;
            break;
        }
    }
    return ended;
}

int pictplot_graph_screen(PictPlotState& s) {
    pictplot_lengths_update(s);
    // The longest list counts: lengths 5, 5 and 3 give 5 points.
    s.point_count = std::max({s.len_x, s.len_y, s.len_t});
    const bool ty = s.axis_mode == PICT_AXIS_TY;
    const uint16_t vertical = ty ? s.len_y : s.len_x;
    // Tested before the screen, menus and function key level are touched, so this return has
    // nothing to restore.
    if (s.len_t == 0 || vertical == 0) {
        (void)err_box(CALC_ERR_DIMENSION, 1);
        return 1;
    }
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 1);
    status_clear_text(1);
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    PictScreenSave saved(kMenus);
    menus = menus_made();
    pictplot_menu_labels(menus.data(), kMenus);
    for (int id = 0; id < kMenus; ++id) fkey_register_menu(id, &menus[static_cast<size_t>(id)]);
    fkey_open_level(0);
    key_mask = kMask;
    fkey_build_family(FKEY_FAMILY_SHIFT, (s.flags & PICT_FLAG_LIST_SEEN) != 0 ? 25 : 26);

    pictplot_time_axis_compute(s);
    // Each entry starts with the whole, squeezed picture, whatever layout was used last.
    s.split_mode = 0;
    pictplot_pane_view_compute(s);
    pictplot_graph_screen_draw(s);
    s.flags |= PICT_FLAG_GRAPH_SEEN;
    // The bit is cleared first and set again for T-X alone, so T-Y leaves it at 0.
    s.flags = static_cast<uint8_t>((s.flags & ~PICT_FLAG_LAST_TX) |
                                   (s.axis_mode == PICT_AXIS_TX ? PICT_FLAG_LAST_TX : 0));
    (void)pictplot_vwin_set_graph(s);

    // The answer for EXIT, List and a changed set-up; the QUIT paths replace it.
    int result = PICT_CMD_LIST;
    int32_t pending = 0;
    for (;;) {
        const bool open = fkey_effective_menu() > 0;
        // A command's answer is taken as the next key without waiting. A regression that answers
        // KEY_CTRL_SETUP, for example, opens the set-up on the next pass; 0 waits for a real key.
        KeyCode key = pending;
        pending = 0;
        if (key == 0) {
            if (open) fkey_draw_bar();
            // Of the character keys only '+' and '-' (the zoom keys) count here.
            if (key_wait(&key) == 1 && key != GRAPH_ZOOM_KEY_IN && key != GRAPH_ZOOM_KEY_OUT) {
                continue;
            }
        }
        if (pictplot_graph_command_is(key)) {
            const int32_t r = pictplot_graph_command(s, key);
            if (r == PICT_RESULT_QUIT || r == PICT_CMD_LIST) {
                result = r;
                break;
            }
            pending = r;
        } else if (key == KEY_CTRL_OPTN) {
            base_menu(s);
        } else if (key == KEY_CTRL_EXIT) {
            // With a menu open EXIT just closes it; a second EXIT leaves for the List screen.
            if (!open) break;
            pictplot_menu_base(0);
            pictplot_graph_compose(s);
        } else if (key == KEY_CTRL_QUIT) {
            result = PICT_RESULT_QUIT;
            break;
        } else if (key == PICT_CMD_LIST || key == KEY_CTRL_GRAPH_TABLE) {
            break;
        } else if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN || key == KEY_CTRL_LEFT ||
                   key == KEY_CTRL_RIGHT) {
            // The right pane's window moves; the picture pane stays.
            if (pictplot_vwin_set_graph(s) == 0) {
                s.gctx->screen_flags = PICT_PANE | PICT_PANE_RIGHT;
                if (graph_scroll_view(kScrollDots, key) == 0) {
                    (void)pictplot_view_from_vwin(s);
                    s.gctx->screen_flags = 0;
                    pictplot_graph_screen_draw(s);
                }
                // Also reached when the scroll failed, where the pane bits would otherwise stay
                // set.
                s.gctx->screen_flags = 0;
            }
        } else if (key == PICT_CMD_SWITCH) {
            // Goes 0, 1, 2 and back to 0. The menu is set again afterwards, as Cutout belongs to
            // layout 1 alone.
            s.split_mode = static_cast<uint16_t>((s.split_mode + 1) % 3);
            pictplot_pane_view_compute(s);
            pictplot_graph_screen_draw(s);
            base_menu(s);
        } else if (key == KEY_CTRL_VWINDOW) {
            int changed = 0;
            if (pictplot_vwin_pages(s, &changed) == KEY_CTRL_QUIT) {
                result = PICT_RESULT_QUIT;
                break;
            }
            pictplot_graph_screen_draw(s);
        } else if (key == KEY_CTRL_SETUP) {
            int changed = 0;
            const int32_t r = pictplot_setup_screen(s, &changed);
            if (r == KEY_CTRL_QUIT) {
                result = PICT_RESULT_QUIT;
                break;
            }
            // A changed set-up recolours the points and ends the graph with the List answer
            // instead of drawing it again.
            if (changed != 0) {
                (void)pictplot_points_recolour(s);
                break;
            }
            pictplot_graph_screen_draw(s);
        } else if (key == KEY_CTRL_FORMAT) {
            uint8_t colour = s.plot_colour;
            if (popup_choose_color(4, &colour, 0, 1u << COLOR_WHITE, 1) == 0 &&
                colour != COLOR_NONE) {
                s.plot_colour = colour;
                (void)pictplot_points_recolour(s);
            }
            pictplot_graph_screen_draw(s);
        } else if (key == PICT_CMD_PLINK) {
            pictplot_menu_base(0);
            if (pictplot_plink(s) == KEY_CTRL_QUIT) {
                result = PICT_RESULT_QUIT;
                break;
            }
        } else if (key == PICT_CMD_CUTOUT) {
            const int32_t r = pictplot_cutout(s);
            if (r == KEY_CTRL_QUIT) {
                result = PICT_RESULT_QUIT;
                break;
            }
            base_menu(s);
        }
    }
    if (s.gctx != nullptr) s.gctx->screen_flags = 0;
    // Ends the pane's picture: a later compose finds null and leaves the left side white.
    s.half_buf = nullptr;
    fkey_close_level();
    pictplot_screen_restore(saved);
    (void)status_flags_op(STATUS_FLAGS_DEFAULT, nullptr, nullptr, 1);
    status_dirty = 1;
    return result;
}

namespace {

constexpr int kStatGraphs = 5;
constexpr uint16_t kDefaultMark = 2;

// The list number serves as the column and rows count from 1: list 2 with 20 rows is column 2,
// rows 1 to 20.
CellRange list_range(uint16_t list, uint16_t rows) {
    return CellRange{list, 1, list, rows};
}

}  // namespace

// Each of the two items is created with defaults when it cannot be read, rewritten when its lists
// or row count differ, and otherwise left alone, so the user's other settings stay. After a
// failure the second item is not touched and one error box covers both.
int pictplot_stat_conditions_set(PictPlotState& s) {
    uint16_t xl = PICT_LIST_X, yl = PICT_LIST_Y, n = s.point_count;
    if (s.axis_mode != PICT_AXIS_PICTURE) {
        xl = PICT_LIST_T;
        yl = s.axis_mode == PICT_AXIS_TY ? PICT_LIST_Y : PICT_LIST_X;
        // A point needs its time, so T's length limits the rows: 8 times for 10 points give 8.
        n = std::min(s.len_t, s.point_count);
    }
    StatGraphRecord records[kStatGraphs] = {};
    PictPlotGraphExt ext[kStatGraphs] = {};
    bool ok = true;
    if (pictplot_sg_cnd_read(records, ext) != 0) {
        for (int i = 0; i < kStatGraphs; ++i) {
            records[i] = StatGraphRecord{};
            records[i].graph_type = PICTPLOT_GRAPH_TYPE_DEFAULT;
            records[i].x_range = list_range(xl, n);
            records[i].y_range = list_range(yl, n);
            records[i].mark = kDefaultMark;
        }
        records[PICTPLOT_REGRESSION_SLOT].draw = 1;
        pictplot_sg_ext_defaults(ext);
        // Comparing the first record is enough, because this function gives all five the same
        // ranges.
        ok = pictplot_sg_cnd_write(records, ext) == 0;
    } else if (records[0].x_range.first_column != xl || records[0].y_range.first_column != yl ||
               records[0].x_range.last_row != n) {
        for (StatGraphRecord& r : records) {
            r.x_range = list_range(xl, n);
            r.y_range = list_range(yl, n);
        }
        ok = pictplot_sg_cnd_write(records, nullptr) == 0 &&
             pictplot_sg_cnd_read(records, nullptr) == 0;
    }
    StatCalcCond cond{};
    if (ok && pictplot_sc_cnd_read(cond) != 0) {
        cond = StatCalcCond{};
        cond.calc_type = 9;
        cond.var2_x = list_range(xl, n);
        cond.var2_y = list_range(yl, n);
        ok = pictplot_sc_cnd_write(cond) == 0;
    } else if (ok && (cond.var2_x.first_column != xl || cond.var2_y.first_column != yl ||
                      cond.var2_x.last_row != n)) {
        cond.var2_x = list_range(xl, n);
        cond.var2_y = list_range(yl, n);
        ok = pictplot_sc_cnd_write(cond) == 0;
    }
    if (!ok) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return -2;
    }
    return 0;
}

namespace {

// The markers of point cur_point in both panes, with the pixels under them saved; the points
// but that one drawn into the second layer and shown.
void plink_areas(PictPlotState& s, MarkerArea& left, MarkerArea& right) {
    GraphContext& ctx = *s.gctx;
    // Set for the background draws of both panes, which then fill the second layer without the
    // current point; cleared again before composing.
    s.blink_drawing = 1;
    ctx.view = s.pane_view;
    ctx.screen_flags = PICT_PANE;
    pictplot_draw_background(s);
    pictplot_graph_view_set(s);
    ctx.screen_flags = PICT_PANE | PICT_PANE_RIGHT;
    pictplot_draw_background(s);
    s.blink_drawing = 0;
    // Must come before the marker areas are taken: they save the pixels on the display, which have
    // to be those without the blinking point.
    pictplot_graph_compose(s);
    ctx.view = s.pane_view;
    ctx.screen_flags = PICT_PANE;
    pictplot_marker_area(s, left);
    pictplot_graph_view_set(s);
    ctx.screen_flags = PICT_PANE | PICT_PANE_RIGHT;
    pictplot_marker_area(s, right);
    ctx.screen_flags = 0;
    ctx.view = s.pict_view;
}

void plink_timer_stop(PictPlotState& s) {
    (void)timer_stop(PICT_BLINK_TIMER);
    (void)timer_remove(PICT_BLINK_TIMER);
    // Drops a tick that had already arrived, so it cannot toggle the marker of the next point.
    s.timer_tick = 0;
}

}  // namespace

int32_t pictplot_plink(PictPlotState& s) {
    if (s.gctx == nullptr || s.len_t == 0) return 0;
    static MarkerArea left{}, right{};
    s.mode = PICT_MODE_PLINK;
    // Makes pictplot_graph_compose show the second layer, so it has to be set before plink_areas
    // composes.
    s.moving = 1;
    s.blink_on = 1;
    s.cur_point = 1;
    plink_areas(s, left, right);
    (void)timer_register(PICT_BLINK_TIMER, pictplot_blink_timer_handler, PICT_BLINK_MS);
    (void)timer_start(PICT_BLINK_TIMER);
    int32_t ended = 0;
    for (;;) {
        KeyCode key = 0;
        const int kind = key_wait(&key);
        // A tick arrives as a key of its own or as the flag beside another key. In the second case
        // the marker toggles and the key is still handled below.
        if (kind == 0 && (key == PICT_KEY_TICK || s.timer_tick != 0)) {
            if (s.blink_on == 1) {
                pictplot_marker_show(left, s);
                pictplot_marker_show(right, s);
                s.blink_on = 0;
            } else {
                pictplot_marker_hide(left);
                pictplot_marker_hide(right);
                s.blink_on = 1;
            }
            s.timer_tick = 0;
            if (key == PICT_KEY_TICK) continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
            // The timer rests while the areas are rebuilt and starts anew, so the new point waits
            // a full interval before its marker first shows. The old marker goes with the
            // recomposed screen.
            plink_timer_stop(s);
            const int step = key == KEY_CTRL_LEFT ? -1 : 1;
            // Stops at both ends without wrapping: LEFT on point 1 stays at 1, RIGHT on the last
            // stays at len_t.
            s.cur_point = static_cast<uint16_t>(std::clamp<int>(s.cur_point + step, 1, s.len_t));
            s.blink_on = 1;
            plink_areas(s, left, right);
            (void)timer_register(PICT_BLINK_TIMER, pictplot_blink_timer_handler, PICT_BLINK_MS);
            (void)timer_start(PICT_BLINK_TIMER);
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            ended = key;
            break;
        }
    }
    plink_timer_stop(s);
    s.blink_on = 0;
    // Cleared before the final compose, which then shows the first layer with the current point
    // back in it.
    s.moving = 0;
    s.blink_drawing = 0;
    s.mode = PICT_MODE_PICTURE;
    pictplot_graph_compose(s);
    return ended;
}
