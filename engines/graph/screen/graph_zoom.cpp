// Zoom AUTO, the zoom commands without a cursor and the storing of a zoomed window (see
// graph_zoom.h).
#include "engines/graph/screen/graph_zoom.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/screen/graph_free_cursor.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/zoom_factor_popup.h"
#include "number/number_forms.h"
#include "number/number_functions.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

namespace {

constexpr int ZOOM_NOTHING = -6;

// One axis fitted to the extent [low, high]: no value keeps it, one value centres the old width
// on it.
void fit_axis(BcdNumber& min, BcdNumber& max, const BcdNumber& low, const BcdNumber& high) {
    if (number_is_error(low)) return;
    if (!gnum_eq(low, high)) {
        min = low;
        max = high;
        return;
    }
    const BcdNumber half = gnum_clean(gnum_div(gnum_clean(gnum_sub(max, min)), gnum_int(2)));
    min = gnum_clean(gnum_sub(low, half));
    max = gnum_clean(gnum_add(low, half));
}

// One axis of IN (the factor divides the half-width) or OUT (it multiplies it) about centre.
void scale_axis(BcdNumber& min, BcdNumber& max, const BcdNumber& centre, const BcdNumber& factor,
                bool out) {
    BcdNumber half = gnum_clean(gnum_div(gnum_clean(gnum_sub(max, min)), gnum_int(2)));
    half = gnum_clean(out ? gnum_mul(half, factor) : gnum_div(half, factor));
    min = gnum_clean(gnum_sub(centre, half));
    max = gnum_clean(gnum_add(centre, half));
}

// x rounded with the digit count n; false on an error.
bool round_digits(BcdNumber& x, int32_t n) {
    if (number_is_error(x)) return false;
    BcdWorkNumber w{};
    number_to_work_a(x, w);
    if (number_round_digits(n, w) != 0) return false;
    number_from_work(w, x);
    return !number_is_error(x);
}

// Intg(x + 0.5): the nearest integer, halves upwards.
BcdNumber nearest_integer(const BcdNumber& x) {
    BcdWorkNumber w{};
    number_to_work_a(gnum_add(x, gnum_text("0.5")), w);
    BcdNumber out = gnum_error(CALC_ERR_RANGE);
    if (number_intg(w) == 0) number_from_work(w, out);
    return out;
}

// ROUND: Xmin and Ymin to 6 digits, the dots to 3, the maxima rebuilt from them.
int round_window(VWindow& w, bool split) {
    BcdNumber xdot = w.value[split ? VWIN_XDOT_HALF : VWIN_XDOT];
    BcdNumber ydot = gnum_clean(gnum_div(
        gnum_clean(gnum_sub(w.value[VWIN_YMAX], w.value[VWIN_YMIN])), gnum_int(GRAPH_Y_STEPS)));
    if (!round_digits(w.value[VWIN_XMIN], 6) || !round_digits(xdot, 3) ||
        !round_digits(w.value[VWIN_YMIN], 6) || !round_digits(ydot, 3)) {
        return CALC_ERR_RANGE;
    }
    if (gnum_is_zero(xdot) || gnum_is_zero(ydot)) return CALC_ERR_RANGE;
    const int32_t columns = split ? GRAPH_X_STEPS_SPLIT : GRAPH_X_STEPS;
    w.value[VWIN_XMAX] =
        gnum_clean(gnum_add(w.value[VWIN_XMIN], gnum_mul(xdot, gnum_int(columns))));
    w.value[VWIN_YMAX] =
        gnum_clean(gnum_add(w.value[VWIN_YMIN], gnum_mul(ydot, gnum_int(GRAPH_Y_STEPS))));
    return 0;
}

// INTEGER: one unit per dot about the nearest whole point, scales 10.
int integer_window(VWindow& w, const GraphView& v, bool split) {
    const BcdNumber cx = nearest_integer(v.ext_xmin);
    const BcdNumber cy = nearest_integer(v.ext_ymin);
    if (number_is_error(cx) || number_is_error(cy)) return CALC_ERR_RANGE;
    const BcdNumber half_x = gnum_int(split ? 31 : 63);
    w.value[VWIN_XMIN] = gnum_clean(gnum_sub(cx, half_x));
    w.value[VWIN_XMAX] = gnum_clean(gnum_add(cx, half_x));
    w.value[VWIN_YMIN] = gnum_clean(gnum_sub(cy, gnum_int(31)));
    w.value[VWIN_YMAX] = gnum_clean(gnum_add(cy, gnum_int(31)));
    w.value[VWIN_XSCL] = gnum_int(10);
    w.value[VWIN_YSCL] = gnum_int(10);
    return 0;
}

// SQUARE: the window squared and stored (the dual screen's left window into the right one), then
// kept as every zoom keeps the window it replaces; the stored window being the squared one
// already, "PREVWIN" holds the squared window.
int square_window(const GraphContext& ctx) {
    const int kind = graph_context_kind(ctx);
    const bool dual = kind == GRAPH_KIND_DUAL;
    const int screen = kind == GRAPH_KIND_SINGLE ? 0 : dual ? 2 : 1;
    const int squared = graph_vwin_square(screen, 0, 0);
    if (squared != 0) return squared;
    VWindow w{};
    if ((dual ? graph_vwinr_read(w) : graph_vwin_read(w)) != 0) return CALC_ERR_MEMORY;
    if (graph_prevwin_store(dual ? 1 : 0) != 0) return CALC_ERR_MEMORY;
    return dual ? graph_vwinr_write(w) : graph_vwin_write(w);
}

}  // namespace

int graph_zoom_store(const GraphContext& ctx, VWindow& w) {
    const BcdNumber width = gnum_clean(gnum_sub(w.value[VWIN_XMAX], w.value[VWIN_XMIN]));
    w.value[VWIN_XDOT] = gnum_clean(gnum_div(width, gnum_int(GRAPH_X_STEPS)));
    w.value[VWIN_XDOT_HALF] = gnum_clean(gnum_div(width, gnum_int(GRAPH_X_STEPS_SPLIT)));
    const BcdNumber height = gnum_clean(gnum_sub(w.value[VWIN_YMAX], w.value[VWIN_YMIN]));
    if (gnum_is_zero(gnum_clean(gnum_div(height, gnum_int(GRAPH_Y_STEPS))))) {
        return CALC_ERR_RANGE;
    }
    if (graph_vwin_check(w) != 0) return CALC_ERR_RANGE;
    const bool dual = graph_context_kind(ctx) == GRAPH_KIND_DUAL;
    if (graph_prevwin_store(dual ? 1 : 0) != 0) return CALC_ERR_MEMORY;
    return dual ? graph_vwinr_write(w) : graph_vwin_write(w);
}

int graph_zoom_auto(GraphContext& ctx) {
    // As every zoom: "VWIN" changed, stored into "VWINR" on the dual screen.
    VWindow w{};
    if (graph_vwin_read(w) != 0) return CALC_ERR_MEMORY;
    ctx.screen_flags |= GRAPH_SCREEN_MEASURING;
    const int code = graph_draw_all_funcs(ctx);
    ctx.screen_flags &= ~GRAPH_SCREEN_MEASURING;
    if (code != 0) return code;
    const GraphView& v = ctx.view;
    fit_axis(w.value[VWIN_XMIN], w.value[VWIN_XMAX], v.ext_xmin, v.ext_xmax);
    fit_axis(w.value[VWIN_YMIN], w.value[VWIN_YMAX], v.ext_ymin, v.ext_ymax);
    return graph_zoom_store(ctx, w);
}

int graph_zoom_apply(int32_t key, GraphContext& ctx) {
    switch (key) {
        case KEY_CMD_ZOOM_AUTO:
            return graph_zoom_auto(ctx);
        case KEY_CMD_ZOOM_SQUARE:
            return square_window(ctx);
        default:
            break;
    }
    VWindow w{};
    if (graph_vwin_read(w) != 0) return CALC_ERR_MEMORY;
    const GraphView& v = ctx.view;
    const bool split = (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
    int code = 0;
    switch (key) {
        case GRAPH_ZOOM_KEY_IN:
        case KEY_CMD_ZOOM_IN:
        case GRAPH_ZOOM_KEY_OUT:
        case KEY_CMD_ZOOM_OUT: {
            const bool out = key == GRAPH_ZOOM_KEY_OUT || key == KEY_CMD_ZOOM_OUT;
            BcdNumber xfact{};
            BcdNumber yfact{};
            graph_factor_read(0, xfact);
            graph_factor_read(1, yfact);
            if (number_is_error(xfact) || number_is_error(yfact)) return CALC_ERR_MEMORY;
            scale_axis(w.value[VWIN_XMIN], w.value[VWIN_XMAX], v.ext_xmin, xfact, out);
            scale_axis(w.value[VWIN_YMIN], w.value[VWIN_YMAX], v.ext_ymin, yfact, out);
            break;
        }
        case KEY_CMD_ZOOM_BOX:
            w.value[VWIN_XMIN] = v.ext_xmin;
            w.value[VWIN_XMAX] = v.ext_xmax;
            w.value[VWIN_YMIN] = v.ext_ymin;
            w.value[VWIN_YMAX] = v.ext_ymax;
            break;
        case KEY_CMD_ZOOM_ORIGINAL:
            if (graph_origvwin_read(w) != 0) return GRAPH_ZOOM_NO_PREVIOUS;
            break;
        case KEY_CMD_ZOOM_ROUND:
            code = round_window(w, split);
            break;
        case KEY_CMD_ZOOM_INTEGER:
            code = integer_window(w, v, split);
            break;
        case KEY_CMD_ZOOM_PREVIOUS:
            if (graph_prevwin_read(w) != 0) return GRAPH_ZOOM_NO_PREVIOUS;
            break;
        default:
            return GRAPH_ZOOM_NO_PREVIOUS;
    }
    if (code != 0) return code;
    return graph_zoom_store(ctx, w);
}

int graph_zoom_command(GraphContext& ctx, int32_t command) {
    fkey_back_to_level_root();
    if (command == KEY_CMD_ZOOM_FACTOR) {
        (void)popup_zoom_factor();
        return ZOOM_NOTHING;
    }
    graph_boxzoom_delete();
    switch (command) {
        case GRAPH_ZOOM_KEY_IN:
        case GRAPH_ZOOM_KEY_OUT: {
            // The centre of the graph area.
            const bool split = (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
            graph_column_to_x(ctx.view.ext_xmin, split ? 96 : 192, ctx.view, ctx.screen_flags);
            graph_row_to_y(ctx.view.ext_ymin, 96, ctx.view);
            break;
        }
        case KEY_CMD_ZOOM_BOX:
        case KEY_CMD_ZOOM_IN:
        case KEY_CMD_ZOOM_OUT:
        case KEY_CMD_ZOOM_INTEGER: {
            // The centre (or the two corners of the box) placed with the free cursor.
            graph_redraw(ctx);
            const int r = graph_free_cursor_loop(ctx, command, nullptr);
            if (r != 0) return r;
            break;
        }
        default:
            break;
    }
    const int code = graph_zoom_apply(command, ctx);
    if (code == 0) return 0;
    if (code == GRAPH_ZOOM_NO_PREVIOUS) return ZOOM_NOTHING;
    graph_boxzoom_delete();
    err_raise(code);
    return ZOOM_NOTHING;
}
