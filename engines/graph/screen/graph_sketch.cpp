// The sketch commands Cls, Tangent, Normal and Inverse, and the tangent, normal and inverse lines.
#include "engines/graph/screen/graph_sketch.h"

#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_free_cursor.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_trace.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

// Draws the sketches by filling a private one-entry function table and running the ordinary graph
// drawing on it, so a tangent, circle or inverse is sampled like any other curve. A sloped line is
// stored in this variable first and read back for each sample by graph_line_function, so the order
// of the two matters. Vertical lines and the clipped preview bypass the table and draw segments
// directly. graph_draw_sketch_table lends the table to the context and puts the old one back, also
// after an error.
GraphSketchLine graph_sketch_line{};

namespace {

// The sketch colour chosen with FORMAT during the free-cursor sketches (third byte).
uint8_t sketch_colour_record[4] = {};

constexpr uint8_t ANGLE_RADIANS = 1;  // angle-unit code of the context's mode bits

// The type of the inverse of a table graph: a plain X= graph of its function's text.
constexpr uint32_t INVERSE_OF_TABLE_TYPE = GRAPH_F_OF_Y | GRAPH_F_PLAIN | GRAPH_F_POLAR;  // 522

// The one-entry table a line or an inverse is drawn from.
GraphFuncTable sketch_table;

// graph_line_draw replaces the key code by the drawn code after a success, so both must count as a
// normal or the next line from the same command would become a tangent.
bool is_normal(int32_t command) {
    return command == KEY_CMD_NORMAL || command == GRAPH_CMD_NORMAL_DRAWN;
}

// The slope of the drawn line: the tangent's slope, or the normal's -1 / slope. Vertical: a
// normal of slope 0, or a tangent of infinite slope (the error value 88).
struct LineSlope {
    bool vertical;
    BcdNumber m;
};

// Slope 2 gives 2 for a tangent and -0.5 for a normal; slope 0 makes the normal vertical. Error
// values other than the undefined one are not resolved here, so callers test m before they use it.
LineSlope line_slope(const BcdNumber& slope, int32_t command) {
    if (is_normal(command)) {
        if (!number_is_error(slope) && gnum_is_zero(slope)) return {true, slope};
        if (gnum_error_code(slope) == CALC_ERR_UNDEFINED) return {false, gnum_int(0)};
        return {false, gnum_clean(gnum_div(gnum_int(-1), slope))};
    }
    if (gnum_error_code(slope) == CALC_ERR_UNDEFINED) return {true, slope};
    return {false, slope};
}

// Draws the one entry of sketch_table on the context's planes. 0 or the drawing's error.
int draw_sketch_entry(GraphContext& ctx) {
    return graph_draw_sketch_table(ctx, sketch_table);
}

// Clears the shared table, so it holds one sketch at a time. The caller still has to set flags,
// form, expr and the text or native function.
GraphFuncEntry& sketch_entry(GraphContext& ctx, uint8_t colour) {
    graph_func_table_clear(sketch_table);
    GraphFuncEntry& e = sketch_table.entries[0];
    e.number = -1;
    e.style = ctx.sketch_style != 0 ? ctx.sketch_style : GRAPH_STYLE_NORMAL;
    e.colour = colour;
    e.var_kind = GRAPH_VAR_XY;
    e.label = GRAPH_NO_TEXT;
    sketch_table.entries[1].style = GRAPH_STYLE_END;
    return e;
}

int right_edge(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_LAST_COLUMN_SPLIT
                                                        : GRAPH_LAST_COLUMN;
}

// A point of the view's border as a pixel, kept inside the area against rounding.
void border_pixel(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, int32_t& column,
                  int32_t& row) {
    column = GRAPH_FIRST_COLUMN;
    row = GRAPH_FIRST_ROW;
    const uint16_t cf = graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
    const uint16_t rf = graph_y_to_row(ctx.view, row, y);
    // A crossing exactly on the border can round to just outside it; the range answer then picks
    // the edge pixel.
    if (cf == GRAPH_RANGE_LEFT) column = GRAPH_FIRST_COLUMN;
    if (cf == GRAPH_RANGE_RIGHT) column = right_edge(ctx);
    if (rf == GRAPH_RANGE_ABOVE) row = GRAPH_FIRST_ROW;
    if (rf == GRAPH_RANGE_BELOW) row = GRAPH_LAST_ROW;
}

int error_result(const GraphContext& ctx, int code) {
    graph_coordval_delete();
    err_raise(code);
    return graph_profile(ctx).redraws_after_error ? GRAPH_CHANGED : GRAPH_ERROR_SHOWN;
}

}  // namespace

// Both orders are tested because callers pass view limits, which may run downwards: 3 lies between
// 5 and 1 by the second half.
bool graph_value_between(const BcdNumber& v, const BcdNumber& a, const BcdNumber& b) {
    return (gnum_le(a, v) && gnum_le(v, b)) || (gnum_le(b, v) && gnum_le(v, a));
}

// Ignores the table entry and reads graph_sketch_line. With slope 2 and intercept -1, x = 3 gives
// 6, then 5.
int graph_line_function(const BcdNumber& x, BcdNumber& out, GraphContext& /*ctx*/, int /*n*/) {
    out = gnum_clean(
        gnum_add(gnum_clean(gnum_mul(graph_sketch_line.slope, x)), graph_sketch_line.intercept));
    return 0;
}

int graph_line_draw(const BcdNumber& x0, const BcdNumber& slope, const BcdNumber& y0,
                    int32_t& command, GraphContext& ctx) {
    const LineSlope line = line_slope(slope, command);
    if (line.vertical) {
        // Stored even when x0 lies outside the view; the call then draws nothing but still
        // succeeds and changes the command.
        graph_sketch_line = {gnum_error(CALC_ERR_UNDEFINED), x0};
        int32_t column = 0;
        if (graph_x_to_column(x0, ctx.view, column, ctx.screen_flags) == GRAPH_RANGE_IN) {
            graph_style_counter = 0;
            const int32_t shift =
                (ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? GRAPH_SPLIT_SHIFT : 0;
            graph_line_styled(ctx.plane, ctx.screen_flags, column + shift, GRAPH_FIRST_ROW,
                              column + shift, GRAPH_LAST_ROW,
                              ctx.sketch_style != 0 ? ctx.sketch_style : GRAPH_STYLE_NORMAL,
                              ctx.sketch_colour);
        }
    } else {
        // The point (3, 4) with slope 2 gives 4 - 6 = -2 as the intercept.
        const BcdNumber b = gnum_clean(gnum_sub(y0, gnum_clean(gnum_mul(line.m, x0))));
        // Leaves before graph_sketch_line is written, so the previous line's values and the
        // command stay as they were.
        if (number_is_error(line.m) || number_is_error(b)) return CALC_ERR_MATH;
        graph_sketch_line = {line.m, b};
        graph_redraw(ctx);
        GraphFuncEntry& e = sketch_entry(ctx, ctx.sketch_colour);
        e.flags = GRAPH_F_OF_X | GRAPH_F_NATIVE;
        e.form = GRAPH_FORM_Y | GRAPH_FORM_TEMPORARY;
        // For a native entry expr is the index into the table's native functions, here slot 0,
        // which is filled next.
        e.expr = 0;
        sketch_table.native[0].of_x = graph_line_function;
        const int code = draw_sketch_entry(ctx);
        graph_redraw(ctx);
        if (code != 0) {
            graph_work_reset();
            return code;
        }
    }
    command = is_normal(command) ? GRAPH_CMD_NORMAL_DRAWN : GRAPH_CMD_TANGENT_DRAWN;
    return 0;
}

// Leaves graph_sketch_line alone, so a preview does not disturb the last drawn line. Crossings
// with the four borders are collected, then joined.
void graph_line_draw_clipped(const BcdNumber& x0, const BcdNumber& slope, const BcdNumber& y0,
                             int32_t command, GraphContext& ctx) {
    if (number_is_error(y0) || number_is_error(x0)) return;
    const LineSlope line = line_slope(slope, command);
    if (!line.vertical && number_is_error(line.m)) return;
    const GraphView& v = ctx.view;
    BcdNumber xs[4];
    BcdNumber ys[4];
    int found = 0;
    if (line.vertical) {
        if (!graph_value_between(x0, v.xmin, v.xmax)) return;
        xs[0] = x0;
        ys[0] = v.ymin;
        xs[1] = x0;
        ys[1] = v.ymax;
        found = 2;
    } else {
        for (const BcdNumber* bound : {&v.xmin, &v.xmax}) {
            const BcdNumber y =
                gnum_clean(gnum_add(y0, gnum_clean(gnum_mul(line.m, gnum_sub(*bound, x0)))));
            // Bounds are included, so a corner is found by its x border and again by its y border;
            // two opposite corners make four crossings, the size of the arrays.
            if (graph_value_between(y, v.ymin, v.ymax)) {
                xs[found] = *bound;
                ys[found++] = y;
            }
        }
        // A horizontal line would divide by zero here; the side borders have already given both
        // its ends.
        if (!gnum_is_zero(line.m)) {
            for (const BcdNumber* bound : {&v.ymin, &v.ymax}) {
                const BcdNumber x =
                    gnum_clean(gnum_add(x0, gnum_clean(gnum_div(gnum_sub(*bound, y0), line.m))));
                if (graph_value_between(x, v.xmin, v.xmax)) {
                    xs[found] = x;
                    ys[found++] = *bound;
                }
            }
        }
    }
    if (found < 2) return;
    int32_t c0 = 0;
    int32_t r0 = 0;
    border_pixel(ctx, xs[0], ys[0], c0, r0);
    const int32_t shift = (ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? GRAPH_SPLIT_SHIFT : 0;
    const uint8_t style = ctx.sketch_style != 0 ? ctx.sketch_style : GRAPH_STYLE_NORMAL;
    // Joins the first crossing to each later one, since the second may repeat the first. In a view
    // of -5 to 5 both ways, slope 2 through (0, 5) gives (-5, -5) twice and then (0, 5); stopping
    // at the second would leave a dot.
    for (int i = 1; i < found; ++i) {
        int32_t c = 0;
        int32_t r = 0;
        border_pixel(ctx, xs[i], ys[i], c, r);
        graph_screen_line(c0 + shift, r0, c + shift, r, style, ctx.sketch_colour, ctx.screen_flags);
    }
}

int graph_draw_inverse(GraphContext& ctx, int index, uint8_t colour) {
    graph_redraw(ctx);
    const GraphFuncEntry& source = ctx.funcs->entries[index];
    const uint8_t* text = graph_entry_text(ctx, index);
    GraphFuncEntry& e = sketch_entry(ctx, colour);
    e.number = source.number;
    // An X= graph of the same expression in X: the evaluation stores y into X (the r bit of an
    // X= entry), so x and y change places.
    e.flags = (source.flags & (GRAPH_F_NATIVE | GRAPH_F_PLAIN | GRAPH_F_BRACKET_2ND)) |
              GRAPH_F_OF_Y | GRAPH_F_POLAR;
    e.form = GRAPH_FORM_X | GRAPH_FORM_TEMPORARY;
    e.expr = 0;
    if ((source.flags & GRAPH_F_TABLE) != 0) {
        // A graph of the table's points: the curve of its function, X= of the function's text.
        e.flags = INVERSE_OF_TABLE_TYPE;
        uint8_t function[GFUNC_TEXT_MAX + 2] = {};
        if (gfunc_expr_copy(source.number, function) != 0 ||
            graph_func_table_set_text(sketch_table, 0, function) != 0) {
            return CALC_ERR_MEMORY;
        }
    } else if ((source.flags & GRAPH_F_NATIVE) != 0) {
        // Goes to slot 0 because expr was set to 0 above; the source's own index belongs to the
        // other table.
        sketch_table.native[0] = ctx.funcs->native[source.expr];
    } else if (graph_func_table_set_text(sketch_table, 0, text) != 0) {
        return CALC_ERR_MEMORY;
    }
    // The text is the graph's own: no refresh from the function item while drawing.
    e.flags &= ~GRAPH_F_PLAIN;
    const int code = draw_sketch_entry(ctx);
    graph_redraw(ctx);
    if (code != 0) graph_work_reset();
    return code;
}

int graph_command_handler(GraphContext& ctx, int32_t command) {
    fkey_back_to_level_root();
    // Comes before the command is looked at, so a table whose refresh failed is not drawn from.
    if (graph_func_table_refresh(*ctx.funcs) != 0) return GRAPH_NOTHING;
    switch (command) {
        case KEY_CMD_CLS: {
            graph_boxzoom_delete();
            graph_coordval_delete();
            return graph_draw_start(ctx, 0);
        }
        case KEY_CMD_TANGENT:
        case KEY_CMD_NORMAL:
            return graph_trace(ctx, command);
        case KEY_CMD_INVERSE: {
            GraphSelection chosen{};
            // -1 takes the title from the command, 0 marks a normal entry. A nonzero answer is
            // passed on with nothing drawn.
            const int r = graph_select_loop(ctx, chosen, command, -1, 0);
            if (r != 0) return r;
            const int code = graph_draw_inverse(ctx, chosen.index1, ctx.sketch_colour);
            return code != 0 ? error_result(ctx, code) : GRAPH_DONE;
        }
        default:
            // Plot, F-Line, Circle, Vertical, Horizontal, PEN, Text and Plot On/Off/Change place
            // their points with the free cursor.
            return graph_free_cursor_loop(ctx, command, sketch_colour_record);
    }
}

// The angle unit is radians here, whatever the context says. With centre (1, 2) and radius 5, t =
// 0 gives (6, 2).
int graph_circle_point(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n) {
    const BcdNumber& r = ctx.funcs->numbers[ctx.funcs->entries[n].aux];
    BcdNumber dx{};
    BcdNumber dy{};
    graph_polar_to_rect(dx, dy, r, t, ANGLE_RADIANS);
    x = gnum_clean(gnum_add(ctx.view.ext_xmin, dx));
    y = gnum_clean(gnum_add(ctx.view.ext_ymin, dy));
    return 0;
}

int graph_circle_draw(GraphContext& ctx, int radius_given, uint8_t style, uint8_t colour) {
    GraphView& v = ctx.view;
    // ext_xmax is the radius itself or the x of a point on the circle, depending on radius_given.
    // For centre (1, 2) and point (4, 6) the differences 3 and 4 give 25, so radius 5.
    BcdNumber r = v.ext_xmax;
    if (radius_given == 0) {
        const BcdNumber dx = gnum_clean(gnum_sub(v.ext_xmax, v.ext_xmin));
        const BcdNumber dy = gnum_clean(gnum_sub(v.ext_ymax, v.ext_ymin));
        const BcdNumber square =
            gnum_clean(gnum_add(gnum_clean(gnum_mul(dx, dx)), gnum_clean(gnum_mul(dy, dy))));
        number_unop(r, NUMOP_SQRT, square);
    }
    GraphFuncEntry& e = sketch_entry(ctx, colour);
    e.style = style != 0 ? style : GRAPH_STYLE_NORMAL;
    e.flags = GRAPH_F_NATIVE | GRAPH_F_OF_T | GRAPH_F_PARAM_T;
    e.form = GRAPH_FORM_PARAM | GRAPH_FORM_TEMPORARY;
    e.var_kind = GRAPH_VAR_T;
    e.expr = 0;
    // Index of the radius in the table's numbers, read by graph_circle_point.
    e.aux = 0;
    sketch_table.numbers[0] = r;
    sketch_table.native[0].of_t = graph_circle_point;

    // Radians, joined, one turn in sixty steps; all put back afterwards.
    const GraphView saved_view = v;
    const uint8_t saved_mode = ctx.mode;
    const uint8_t saved_draw_type = system_state.draw_type;
    ctx.mode = static_cast<uint8_t>((ctx.mode & ~(GRAPH_MODE_ANGLE_MASK | GRAPH_MODE_PLOT)) |
                                    ANGLE_RADIANS);
    v.tmin = gnum_int(0);
    v.tmax = gnum_text("6.28318530717960");
    // Sixty of these steps make exactly tmax, so the last point can meet the first and close the
    // circle; the two texts must be changed together.
    v.tpitch = gnum_text("0.10471975511966");
    v.tmin_dom = v.tmin;
    v.tmax_dom = v.tmax;
    system_state.draw_type = 0;
    const int code = draw_sketch_entry(ctx);
    system_state.draw_type = saved_draw_type == 1 ? 1 : 0;
    // Fields are put back one by one, ahead of the error test, so both exits leave the caller's
    // range in place and other changes to the view made while drawing survive.
    v.tmin = saved_view.tmin;
    v.tmax = saved_view.tmax;
    v.tpitch = saved_view.tpitch;
    v.tmin_dom = saved_view.tmin_dom;
    v.tmax_dom = saved_view.tmax_dom;
    ctx.mode = saved_mode;
    if (code != 0) {
        graph_work_reset();
        return code;
    }
    graph_redraw(ctx);
    return 0;
}

// No return may be placed between the swap and the restoring lines, or the context would keep
// pointing to the sketch table. The drawing's code is held until everything is back.
int graph_draw_sketch_table(GraphContext& ctx, GraphFuncTable& table) {
    GraphFuncTable* const saved_table = ctx.funcs;
    const uint8_t saved_mode = ctx.mode;
    ctx.funcs = &table;
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~(GRAPH_MODE_PLOT | GRAPH_MODE_LABEL_MASK));
    GraphXySaved kept{};
    graph_xy_save(kept);
    const int code = graph_draw_all_funcs(ctx);
    graph_xy_restore(kept);
    ctx.mode = saved_mode;
    ctx.funcs = saved_table;
    return code;
}
