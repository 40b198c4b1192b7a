// The free cursor of the zoom and sketch commands (see graph_free_cursor.h).
#include "engines/graph/screen/graph_free_cursor.h"

#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_zoom.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_work.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t START_ROW = 96;
constexpr int32_t START_COLUMN = 192;
constexpr int32_t START_COLUMN_SPLIT = 96;
constexpr uint8_t ZOOM_COLOUR = 5;  // magenta
constexpr uint8_t VAR_X = 'X';
constexpr uint8_t VAR_Y = 'Y';
// The X,θ,T key's variable by the mode of system-state byte 24.
constexpr uint8_t CHAR_THETA = 0xCE;
constexpr uint8_t XTT_THETA = 1;
constexpr uint8_t XTT_T = 2;
constexpr uint8_t XTT_Y = 3;
constexpr uint8_t ERASED = GRAPH_TRANSPARENT;
// The eighth colour (white) is not offered to the sketches.
constexpr uint32_t SKETCH_COLOUR_MASK = 0x80;

struct Cursor {
    GraphContext& ctx;
    int32_t command;
    uint8_t* colour_record;
    int32_t h = START_COLUMN;
    int32_t l = START_ROW;
    int32_t h1 = 0;  // first point of two-point commands
    int32_t l1 = 0;
    int pen = 0;  // 1: a point was plotted, or the pen is down
    int32_t right = GRAPH_LAST_COLUMN;
};

bool split(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
}

int32_t shift(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? GRAPH_SPLIT_SHIFT : 0;
}

bool is_zoom(int32_t command) {
    return command == KEY_CMD_ZOOM_BOX || command == GRAPH_CMD_BOX_SECOND ||
           command == KEY_CMD_ZOOM_IN || command == KEY_CMD_ZOOM_OUT ||
           command == KEY_CMD_ZOOM_INTEGER;
}

bool is_plot(int32_t command) {
    return command == KEY_CMD_PLOT || command == KEY_CMD_PLOT_LINE ||
           command == GRAPH_CMD_PLOT_REPLAY;
}

uint8_t colour_of(const Cursor& c) {
    return is_zoom(c.command) ? ZOOM_COLOUR : c.ctx.sketch_colour;
}

uint8_t style_of(const GraphContext& ctx) {
    return ctx.sketch_style != 0 ? ctx.sketch_style : GRAPH_STYLE_NORMAL;
}

BcdNumber x_of(const Cursor& c) {
    BcdNumber x{};
    graph_column_to_x(x, c.h, c.ctx.view, c.ctx.screen_flags);
    return x;
}

BcdNumber y_of(const Cursor& c) {
    BcdNumber y{};
    graph_row_to_y(y, c.l, c.ctx.view);
    return y;
}

void readouts(const Cursor& c) {
    if ((c.ctx.settings & GRAPH_SET_DERIVATIVE) != 0) {
        graph_coord_readout_axes(c.ctx, x_of(c), y_of(c));
    }
}

void redraw(Cursor& c) {
    graph_redraw(c.ctx);
    readouts(c);
}

bool has_preview(int32_t command) {
    return command == GRAPH_CMD_BOX_SECOND || command == GRAPH_CMD_FLINE_SECOND ||
           command == GRAPH_CMD_CIRCLE_RADIUS || command == KEY_CMD_VERTICAL ||
           command == KEY_CMD_HORIZONTAL;
}

// The plotted point of Plot kept in "PLOT" (for a program's Line and the next Plot).
int push_point(const Cursor& c) {
    return graph_plot_push(GraphPlotPoint{c.h, c.l});
}

// Leaving by a key: the plotted cursor of Plot stays recorded.
void leave(Cursor& c) {
    if (c.pen == 1 && is_plot(c.command)) (void)push_point(c);
}

// The 3 x 3 mark of Plot On, Plot Off and Plot Change into one plane.
void mark3(const Cursor& c, uint8_t* plane, uint8_t colour) {
    graph_plane_plot_dot3(c.h, c.l, plane, c.ctx.screen_flags | GRAPH_SCREEN_NO_DISPLAY, colour);
}

// The third plane: the background plane, in use while a picture lies in it.
bool third_plane_in_use() {
    return (graph_background.flags & GRAPH_BG_PRESENT) != 0;
}

// Lit (not transparent) under the cursor in one of the planes in use.
bool lit_anywhere(const Cursor& c) {
    const uint8_t* planes[3] = {c.ctx.plane, c.ctx.plane + GRAPH_PLANE_BYTES,
                                third_plane_in_use() ? graph_background_plane : nullptr};
    for (const uint8_t* p : planes) {
        if (p == nullptr) continue;
        const uint8_t v = graph_plane_get_pixel(c.l, c.h + shift(c.ctx), p);
        if (v != ERASED && v != 0xFF) return true;
    }
    return false;
}

// The 3 x 3 mark made transparent in both graph planes and, while it is in use, in the third.
// (Clearing the first plane alone would leave a mark of the second showing: Plot Change would
// change nothing.) The pair is erased in one pass: the pixel writers compose a plane with the
// second behind it, which neither the second plane nor the background plane has.
void erase3(const Cursor& c) {
    const uint32_t flags = c.ctx.screen_flags | GRAPH_SCREEN_NO_DISPLAY;
    const bool third = third_plane_in_use();
    for (int32_t row = c.l - 1; row <= c.l + 1; ++row) {
        for (int32_t column = c.h - 1; column <= c.h + 1; ++column) {
            (void)graph_plane_set_pixel(row, column, c.ctx.plane,
                                        GRAPH_PIXEL_ERASE | GRAPH_PIXEL_FIRST | GRAPH_PIXEL_SECOND,
                                        flags, ERASED);
            if (third) graph_plane_put_pixel(row, column, graph_background_plane, flags, ERASED);
        }
    }
}

// A circle failure: its box, then the result of the context's application.
int circle_error(const GraphContext& ctx, int code) {
    err_raise(code);
    const GraphProfile& profile = graph_profile(ctx);
    if (profile.circle_error_leaves) return GRAPH_EXIT;
    if (profile.redraws_after_error) return GRAPH_CHANGED;
    return GRAPH_ERROR_SHOWN;
}

// EXE by command: 1 the loop goes on, else the loop's result.
int exe(Cursor& c) {
    GraphContext& ctx = c.ctx;
    GraphView& v = ctx.view;
    const uint8_t colour = colour_of(c);
    const uint8_t style = style_of(ctx);
    const uint32_t flags = ctx.screen_flags;
    switch (c.command) {
        case KEY_CMD_ZOOM_IN:
        case KEY_CMD_ZOOM_OUT:
        case KEY_CMD_ZOOM_INTEGER:
            v.ext_xmin = x_of(c);
            v.ext_ymin = y_of(c);
            return 0;
        case KEY_CMD_ZOOM_BOX:
            c.h1 = c.h;
            c.l1 = c.l;
            c.command = GRAPH_CMD_BOX_SECOND;
            return 1;
        case GRAPH_CMD_BOX_SECOND: {
            if (c.h == c.h1 || c.l == c.l1) return 1;
            const int32_t left = c.h < c.h1 ? c.h : c.h1;
            const int32_t right = c.h < c.h1 ? c.h1 : c.h;
            const int32_t top = c.l < c.l1 ? c.l : c.l1;
            const int32_t bottom = c.l < c.l1 ? c.l1 : c.l;
            graph_column_to_x(v.ext_xmin, left, v, flags);
            graph_column_to_x(v.ext_xmax, right, v, flags);
            graph_row_to_y(v.ext_ymin, bottom, v);
            graph_row_to_y(v.ext_ymax, top, v);
            if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) {
                const int32_t box[4] = {left, top, right, bottom};
                if (graph_boxzoom_write(box) != 0) {
                    err_raise(CALC_ERR_MEMORY);
                    return GRAPH_ERROR_SHOWN;
                }
            }
            return 0;
        }
        case KEY_CMD_PLOT:
        case KEY_CMD_PLOT_LINE:
        case GRAPH_CMD_PLOT_REPLAY:
            (void)push_point(c);
            graph_plane_plot_dot3(c.h, c.l, ctx.plane, flags | GRAPH_SCREEN_NO_DISPLAY, colour);
            c.pen = 1;
            if (graph_profile(ctx).program_screen) {
                return GRAPH_EXE_RETURN;
            }
            return 1;
        case KEY_CMD_FLINE:
            c.h1 = c.h;
            c.l1 = c.l;
            c.command = GRAPH_CMD_FLINE_SECOND;
            return 1;
        case GRAPH_CMD_FLINE_SECOND:
            graph_line_styled(ctx.plane, flags | GRAPH_SCREEN_NO_DISPLAY, c.h1, c.l1, c.h, c.l,
                              style, colour);
            c.command = KEY_CMD_FLINE;
            return 1;
        case KEY_CMD_CIRCLE:
            v.ext_xmin = x_of(c);
            v.ext_ymin = y_of(c);
            c.h1 = c.h;
            c.l1 = c.l;
            c.command = GRAPH_CMD_CIRCLE_RADIUS;
            return 1;
        case GRAPH_CMD_CIRCLE_RADIUS: {
            c.command = KEY_CMD_CIRCLE;
            if (c.h == c.h1 && c.l == c.l1) {
                // No radius: the centre point alone, in the sketch style.
                graph_plot_point_styled(c.h, c.l, style, flags | GRAPH_SCREEN_NO_DISPLAY, colour,
                                        ctx.plane);
                return 1;
            }
            v.ext_xmax = x_of(c);
            v.ext_ymax = y_of(c);
            const int code = graph_circle_draw(ctx, 0, style, colour);
            if (code != 0) return circle_error(ctx, code);
            return 1;
        }
        case KEY_CMD_VERTICAL:
            graph_line_styled(ctx.plane, flags | GRAPH_SCREEN_NO_DISPLAY, c.h, GRAPH_FIRST_ROW, c.h,
                              GRAPH_LAST_ROW, style, colour);
            return 1;
        case KEY_CMD_HORIZONTAL:
            graph_line_styled(ctx.plane, flags | GRAPH_SCREEN_NO_DISPLAY, GRAPH_FIRST_COLUMN, c.l,
                              c.right, c.l, style, colour);
            return 1;
        case KEY_CMD_PEN:
            if (c.pen == 0) {
                c.pen = 1;
                c.h1 = c.h;
                c.l1 = c.l;
                graph_plot_point_styled(c.h, c.l, style, flags | GRAPH_SCREEN_NO_DISPLAY, colour,
                                        ctx.plane);
            } else {
                c.pen = 0;
            }
            return 1;
        case KEY_CMD_PLOT_ON:
            mark3(c, ctx.plane, colour);
            return 1;
        case KEY_CMD_PLOT_OFF:
            erase3(c);
            return 1;
        case KEY_CMD_PLOT_CHANGE:
            if (lit_anywhere(c)) {
                erase3(c);
            } else {
                mark3(c, ctx.plane, colour);
            }
            return 1;
        default:
            return 1;
    }
}

// The commands a digit key places the cursor for: BOX and the sketches; the centre of IN, OUT
// and INTEGER is only moved.
bool digits_place(int32_t command) {
    return command == KEY_CMD_PLOT ||
           (command >= KEY_CMD_CIRCLE && command <= KEY_CMD_HORIZONTAL) ||
           (command >= KEY_CMD_PLOT_ON && command <= KEY_CMD_FLINE) ||
           command == GRAPH_CMD_PLOT_REPLAY || command == GRAPH_CMD_BOX_SECOND ||
           command == GRAPH_CMD_FLINE_SECOND || command == GRAPH_CMD_CIRCLE_RADIUS ||
           command == KEY_CMD_ZOOM_BOX;
}

// A character: Text draws it at the cursor; the commands that place by digits move the cursor.
void character(Cursor& c, int ch) {
    if (c.command == KEY_CMD_TEXT) {
        const uint8_t text[3] = {static_cast<uint8_t>(ch >> 8 ? ch >> 8 : ch),
                                 static_cast<uint8_t>(ch >> 8 ? ch & 0xFF : 0), 0};
        c.h = graph_text_draw_wrapped(text, nullptr, c.h, c.l, c.ctx.plane, c.ctx.screen_flags,
                                      c.ctx.sketch_colour, 0);
        if (c.h > c.right) c.h = c.right;
        graph_var_store(VAR_X, x_of(c));
        return;
    }
    if (!digits_place(c.command)) return;
    GraphPointPos pos{};
    if (graph_digit_position(ch, c.command, pos, c.ctx.screen_flags) == 0) return;
    if (pos.column == c.h && pos.row == c.l) return;
    c.h = pos.column;
    c.l = pos.row;
    graph_var_store(VAR_X, x_of(c));
    graph_var_store(VAR_Y, y_of(c));
}

// The commands that place points or text: FORMAT offers them the colours alone.
bool colour_only(int32_t command) {
    return command == KEY_CMD_PLOT || command == KEY_CMD_PLOT_CHANGE || command == KEY_CMD_TEXT ||
           command == KEY_CMD_PLOT_ON || command == GRAPH_CMD_PLOT_REPLAY;
}

// FORMAT: the plotting commands choose the sketch colour alone (white cannot be chosen, it would
// not show), the line commands the style and colour; the zoom commands and Plot Off keep theirs.
void format(Cursor& c) {
    if (is_zoom(c.command) || c.command == KEY_CMD_PLOT_OFF) return;
    if (colour_only(c.command)) {
        uint8_t colour = c.ctx.sketch_colour;
        (void)popup_choose_color(0, &colour, COLOR_LIST_8, SKETCH_COLOUR_MASK, 1);
        if (colour == COLOR_CHOICE_NONE) return;
        c.ctx.sketch_colour = colour;
        if (c.colour_record != nullptr) c.colour_record[2] = colour;
        return;
    }
    if (graph_style_popup(c.ctx) != 0 && c.colour_record != nullptr) {
        c.colour_record[2] = c.ctx.sketch_colour;
    }
}

// A move by step pixels; false when the command ignores the key.
bool move(Cursor& c, int32_t key, int32_t step) {
    const bool vertical = key == KEY_CTRL_UP || key == KEY_CTRL_DOWN;
    if (vertical && c.command == KEY_CMD_VERTICAL) return false;
    if (!vertical && c.command == KEY_CMD_HORIZONTAL) return false;
    switch (key) {
        case KEY_CTRL_UP:
            c.l = c.l - step < GRAPH_FIRST_ROW ? GRAPH_FIRST_ROW : c.l - step;
            break;
        case KEY_CTRL_DOWN:
            c.l = c.l + step > GRAPH_LAST_ROW ? GRAPH_LAST_ROW : c.l + step;
            break;
        case KEY_CTRL_LEFT:
            c.h = c.h - step < GRAPH_FIRST_COLUMN ? GRAPH_FIRST_COLUMN : c.h - step;
            break;
        default:
            c.h = c.h + step > c.right ? c.right : c.h + step;
            break;
    }
    if (vertical) {
        graph_var_store(VAR_Y, y_of(c));
    } else {
        graph_var_store(VAR_X, x_of(c));
    }
    return true;
}

void pen_stroke(Cursor& c) {
    if (c.command != KEY_CMD_PEN || c.pen != 1) return;
    if (c.h != c.h1 || c.l != c.l1) {
        graph_line_styled(c.ctx.plane, c.ctx.screen_flags | GRAPH_SCREEN_NO_DISPLAY, c.h1, c.l1,
                          c.h, c.l, style_of(c.ctx), c.ctx.sketch_colour);
        graph_redraw(c.ctx);
    }
    c.h1 = c.h;
    c.l1 = c.l;
}

// The entry steps: the cursor in the middle, the replayed or joined points of Plot.
int enter(Cursor& c) {
    GraphContext& ctx = c.ctx;
    c.right = split(ctx) ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    c.h = split(ctx) ? START_COLUMN_SPLIT : START_COLUMN;
    c.l = START_ROW;
    // Text over the web graph: its "Press [EXE]" would stand over the typed text.
    if (c.command == KEY_CMD_TEXT && graph_grpmode_read() == GRPMODE_WEB) status_clear_text(1);
    if (c.command == KEY_CMD_PLOT_LINE) {
        GraphPlotPoint points[2]{};
        if (graph_plot_read(points) != 2 || points[0].x < 0 || points[1].x < 0) {
            return GRAPH_NOTHING;
        }
        graph_line_styled(ctx.plane, ctx.screen_flags | GRAPH_SCREEN_NO_DISPLAY, points[1].x,
                          points[1].y, points[0].x, points[0].y, style_of(ctx), ctx.sketch_colour);
        c.command = KEY_CMD_PLOT;
        c.pen = 1;
    } else if (c.command == GRAPH_CMD_PLOT_REPLAY) {
        // The last point a program plotted becomes the cursor.
        GraphPlotPoint points[2]{};
        if (graph_plot_read(points) > 0 && points[0].x >= 0) {
            c.h = points[0].x;
            c.l = points[0].y;
            (void)graph_plot_pop();
        }
        c.pen = 1;
    }
    graph_var_store(VAR_X, x_of(c));
    graph_var_store(VAR_Y, y_of(c));
    redraw(c);
    return 1;
}

int run(Cursor& c) {
    GraphContext& ctx = c.ctx;
    const int entered = enter(c);
    if (entered != 1) return entered;
    GraphReadoutBand band{};
    for (;;) {
        graph_band_save(band, graph_profile(c.ctx));
        readouts(c);
        int alternate = 0;
        if (graph_command_mode_check(c.command, ctx, &alternate, 0) != 0) {
            (void)graph_status_command_text(c.ctx, c.pen, c.command);
        }
        if (graph_command_allowed(c.command, ctx) != 0) (void)graph_command_title_draw(c.command);
        if (has_preview(c.command)) {
            graph_sketch_preview(c.command, colour_of(c), c.h, c.l, c.h1, c.l1, ctx);
        }
        pen_stroke(c);
        graph_cursor_show(c.h + shift(ctx), c.l, colour_of(c), c.command);
        graph_fkey_bar_refresh();
        graph_display_flush();
        text_cursor_hide();
        KeyCode key = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&key, 0, &repeat);
        graph_cursor_hide(c.command);
        graph_band_restore(band);
        // SKETCH opened while the cursor is out ends the command: the screen's key loop takes
        // the menu.
        if (graph_menu_id_test()) {
            leave(c);
            return GRAPH_NOTHING;
        }
        int32_t k = key;
        if (kind != 1 && k == KEY_CTRL_XTT) {
            const uint8_t mode = system_state.func_type;
            k = mode == XTT_THETA ? CHAR_THETA : mode == XTT_T ? 'T' : mode == XTT_Y ? 'Y' : 'X';
        }
        if (kind == 1 || k < KEY_CTRL_FIRST) {
            character(c, k);
            redraw(c);
            continue;
        }
        int r = 1;
        switch (k) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                (void)move(c, k, graph_cursor_step(repeat, graph_picture_under_graph ? 1 : 0));
                break;
            case KEY_CTRL_EXE:
                r = exe(c);
                break;
            case KEY_CTRL_EXIT:
                r = GRAPH_EXIT;
                break;
            case KEY_CTRL_AC:
                r = c.command == KEY_CMD_PEN ? GRAPH_NOTHING : KEY_CMD_AC_PATH;
                break;
            case KEY_CTRL_FORMAT:
                format(c);
                break;
            case KEY_CMD_PICTURE_STORE:
            case KEY_CMD_PICTURE_RECALL:
                (void)graph_picture_memory_popup(k, ctx);
                break;
            case KEY_CMD_STORE_LIST:
                break;
            default: {
                const int common = graph_cursor_common_key(ctx, k);
                if (common != 0) r = common;
                break;
            }
        }
        if (r != 1) {
            if (r != 0 && r != GRAPH_EXE_RETURN) leave(c);
            return r;
        }
        redraw(c);
    }
}

}  // namespace

void graph_sketch_preview(int32_t command, uint8_t colour, int32_t h, int32_t l, int32_t h1,
                          int32_t l1, GraphContext& ctx) {
    const int32_t s = shift(ctx);
    const uint8_t style = style_of(ctx);
    const uint32_t flags = ctx.screen_flags;
    switch (command) {
        case GRAPH_CMD_BOX_SECOND:
            graph_screen_frame_box(h1 + s, h + s, l1, l, colour);
            break;
        case GRAPH_CMD_FLINE_SECOND:
            graph_screen_line(h1 + s, l1, h + s, l, style, colour, flags);
            break;
        case GRAPH_CMD_CIRCLE_RADIUS:
            graph_plot_mark(GRAPH_MARK_SQUARE, nullptr, h1 + s, l1, 0, flags, colour);
            break;
        case KEY_CMD_VERTICAL:
            graph_screen_line(h + s, GRAPH_FIRST_ROW, h + s, GRAPH_LAST_ROW, style, colour, flags);
            break;
        case KEY_CMD_HORIZONTAL:
            graph_screen_hline(flags, l, style, colour);
            break;
        default:
            break;
    }
}

int graph_free_cursor_loop(GraphContext& ctx, int32_t command, uint8_t* colour_record) {
    Cursor c{ctx, command, colour_record};
    const int r = run(c);
    // The planes of a circle show at once.
    if (command == KEY_CMD_CIRCLE) graph_redraw(ctx);
    return r;
}
