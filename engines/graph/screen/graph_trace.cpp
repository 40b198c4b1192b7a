// Trace: the walks on Y=, X=, parametric and polar graphs.
#include "engines/graph/screen/graph_trace.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/key_codes.h"
#include "engines/graph/screen/graph_background.h"

#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_scroll.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/text.h"

namespace {

constexpr int32_t CMD_TRACE_TABLE = 303;
// The two bounds of the integral of graph solving: the lower bound first, then the upper.
constexpr int32_t CMD_BOUND_LOWER = 302;
constexpr int32_t CMD_BOUND_UPPER = 346;
constexpr int32_t BOUND_SHIFT_STEP = 30;
// Trace of the functions drawn over a statistical graph: the cursor starts at the caller's x
// (ext_xmin of the view) and leaves it there; UP and DOWN end it with '*' and '+'.
constexpr int32_t CMD_OVERLAY = 369;
constexpr int32_t OVERLAY_UP = '*';
constexpr int32_t OVERLAY_DOWN = '+';
constexpr uint8_t BOUND_LINE_STYLE = 5;
constexpr uint8_t BOUND_LINE_COLOUR = 2;
constexpr int32_t CMD_PASTE_GRAPH = 377;
constexpr int32_t CURSOR_COLOUR = 5;
// The OPTN families of the walk (sysui/menu_families.h).
constexpr int32_t OPTN_GRAPH = 22;
constexpr int32_t OPTN_DUAL = 7;
constexpr int32_t OPTN_GRAPH_TABLE = 10;
constexpr int32_t OPTN_TABLE_GRAPH = 12;
constexpr int32_t OPTN_PICTURE = 18;
constexpr int32_t OPTN_TABLE_PICTURE = 21;
constexpr int32_t OPTN_PICTURE_NO_FADE = 28;
// Readout kinds of the recursion graphs' entries (their variable kinds): 8..13 a term or sum
// against n, 14 a phase plot.
constexpr uint8_t READOUT_RECURSION_FIRST = 8;
constexpr uint8_t READOUT_PHASE = 14;

// The loop a graph is traced by: its variable and how the cursor walks.
enum class Walk { Y, X, T, Points };

Walk walk_of(const GraphFuncEntry& e) {
    if ((e.flags & GRAPH_F_TABLE) != 0) return Walk::Points;
    if ((e.flags & GRAPH_F_OF_X) != 0) return Walk::Y;
    if ((e.flags & GRAPH_F_OF_T) != 0) return Walk::T;
    return Walk::X;
}

struct Trace {
    GraphContext& ctx;
    int32_t command;
    int index = 0;
    int element = 1;
    Walk walk = Walk::Y;
    int32_t column = 0;  // of the split half in split screen
    int32_t row = 0;
    uint16_t column_flags = 0;  // range flags of the point's column and row
    uint16_t row_flags = 0;
    BcdNumber x{};
    BcdNumber y{};
    BcdNumber t{};  // T or θ of parametric and polar graphs
    BcdNumber r{};
    int32_t point = 1;         // the row of the table matrix of a table-point graph
    bool derivatives = false;  // the setup asks for the derivative readouts
    // T/θ walk: the range and pitch of the graph, the step number of t, and whether RIGHT
    // lowers the step number (a negative pitch over a domain part).
    BcdNumber start{};
    BcdNumber end{};
    BcdNumber pitch{};
    int32_t n = 0;
    bool right_lowers = false;
    GraphReadout readout{};
    // The stored point EXE left and whether the undo key removed it (1 stored, 2 removed).
    int undo_state = 0;
    CoordValEntry last_stored{};
    // Tangent and Normal: a line was drawn by the last key, its equation is read out.
    bool equation = false;
    // The display column of the fixed lower bound of an integral.
    int32_t bound_column = 0;
};

bool choosing_bounds(int32_t command) {
    return command == CMD_BOUND_LOWER || command == CMD_BOUND_UPPER;
}

int count_entries(const GraphContext& ctx) {
    return graph_func_table_count(*ctx.funcs);
}

bool split(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
}

int right_edge(const GraphContext& ctx) {
    return split(ctx) ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
}

bool x_reversed(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
}

// ---- The T/θ walk -------------------------------------------------------------------------

BcdNumber t_of_step(const Trace& t, int32_t n) {
    return gnum_clean(gnum_add(t.start, gnum_clean(gnum_mul(gnum_int(n), t.pitch))));
}

int32_t step_of_t(const Trace& t, const BcdNumber& value) {
    return graph_trace_step_index(t.index, t.ctx, value);
}

// T kept inside the graph's range.
void t_clamp(Trace& t) {
    (void)graph_func_domain_range(t.ctx, &t.t, t.start, t.end, t.index);
}

void t_range(Trace& t) {
    t.pitch = t.ctx.view.tpitch;
    const int domain = graph_func_domain_range(t.ctx, nullptr, t.start, t.end, t.index);
    t.right_lowers = domain != 0 && gnum_is_negative(t.pitch);
}

// ---- Position and evaluation --------------------------------------------------------------

// The start of a walk on the current graph: the middle column (Y=), the middle row (X=), or the
// first step of the range (T/θ).
void start_position(Trace& t) {
    t.walk = walk_of(t.ctx.funcs->entries[t.index]);
    switch (t.walk) {
        case Walk::Y:
            t.column = split(t.ctx) ? 96 : 192;
            if (t.command == CMD_OVERLAY && !number_is_error(t.ctx.view.ext_xmin)) {
                int32_t column = 0;
                if (graph_x_to_column(t.ctx.view.ext_xmin, t.ctx.view, column,
                                      t.ctx.screen_flags) == 0) {
                    t.column = column;
                    t.x = t.ctx.view.ext_xmin;
                    break;
                }
            }
            graph_column_to_x(t.x, t.column, t.ctx.view, t.ctx.screen_flags);
            (void)graph_func_clamp_to_domain(t.x, t.column, t.ctx, t.index);
            break;
        case Walk::X:
            t.row = 96;
            graph_row_to_y(t.y, t.row, t.ctx.view);
            (void)graph_func_clamp_to_domain_x(t.y, t.row, t.ctx, t.index);
            break;
        case Walk::T:
            t_range(t);
            t.n = 0;
            t.t = t.start;
            break;
        case Walk::Points:
            t.point = 1;
            break;
    }
}

// A graph of the same walk taken by UP or DOWN keeps the point's variable.
void keep_position(Trace& t) {
    if (t.walk == Walk::Points) {
        const int32_t count = static_cast<int32_t>(t.ctx.funcs->entries[t.index].aux);
        if (t.point > count) t.point = count > 0 ? count : 1;
        return;
    }
    if (t.walk == Walk::X) {
        (void)graph_func_clamp_to_domain_x(t.y, t.row, t.ctx, t.index);
        return;
    }
    if (t.walk != Walk::T) return;
    t_range(t);
    t_clamp(t);
    t.n = step_of_t(t, t.t);
}

void fill_readout(Trace& t) {
    const GraphFuncEntry& e = t.ctx.funcs->entries[t.index];
    GraphReadout& rec = t.readout;
    rec.type = static_cast<uint16_t>(e.flags & 0xFFFF);
    rec.px = &t.x;
    rec.py = &t.y;
    rec.pt = &t.t;
    rec.pr = &t.r;
    rec.command = t.command;
    // Table points read their derivatives from the table's derivative columns; the recursion
    // tables have none.
    rec.deriv =
        t.derivatives && (t.walk != Walk::Points || e.var_kind < READOUT_RECURSION_FIRST) ? 1 : 0;
    if (t.walk == Walk::Points && e.var_kind >= READOUT_RECURSION_FIRST) {
        rec.kind = e.var_kind;  // "n=" and the recursion terms
    } else if (e.var_kind >= GRAPH_VAR_CONIC_XY && e.var_kind <= GRAPH_VAR_CONIC_PARAM) {
        rec.kind = e.var_kind;  // a conic: the slope "m=" over its point
    } else if (t.walk != Walk::T) {
        rec.kind = 1;
    } else {
        rec.kind = (e.flags & GRAPH_F_PARAM_T) != 0 ? 3 : 2;
    }
}

// The point at the cursor's variable and the readout values. 0 or a hard error.
int evaluate(Trace& t) {
    fill_readout(t);
    int code = 0;
    switch (t.walk) {
        case Walk::Y:
            code = graph_func_eval_at(t.x, t.y, t.ctx, t.index, t.element);
            if (code != 0) return code;
            t.column_flags = 0;
            t.row_flags = graph_y_to_row(t.ctx.view, t.row, t.y);
            break;
        case Walk::X:
            code = graph_func_eval_at(t.y, t.x, t.ctx, t.index, t.element);
            if (code != 0) return code;
            t.row_flags = 0;
            t.column_flags = graph_x_to_column(t.x, t.ctx.view, t.column, t.ctx.screen_flags);
            break;
        case Walk::T:
            code = graph_func_eval_t(t.t, t.y, t.ctx, t.x, t.r, t.index, t.element);
            if (code != 0) return code;
            t.column_flags = graph_x_to_column(t.x, t.ctx.view, t.column, t.ctx.screen_flags);
            t.row_flags = graph_y_to_row(t.ctx.view, t.row, t.y);
            break;
        case Walk::Points:
            graph_table_point_values(t.index, t.ctx, t.readout, t.point);
            if (t.readout.kind == READOUT_PHASE) {
                // A phase plot reads n from its row; its column code names the two terms.
                t.readout.d1 = gtable_cell(t.ctx, t.point, 1);
                const int32_t item = t.ctx.funcs->entries[t.index].number;
                std::memcpy(t.readout.d3.bytes, &item, sizeof item);
            }
            t.column_flags = graph_x_to_column(t.x, t.ctx.view, t.column, t.ctx.screen_flags);
            t.row_flags = graph_y_to_row(t.ctx.view, t.row, t.y);
            break;
    }
    // Tangent and Normal need the slope whether or not the derivatives are read out.
    if (t.readout.deriv == 0 && graph_is_tangent_normal(t.command) == 0) return 0;
    if (t.walk == Walk::Points) {
        // The slope of a point comes from the table, or there is none between table points.
        if (t.readout.deriv == 0) t.readout.d1 = gnum_error(CALC_ERR_MATH);
        return 0;
    }
    return graph_deriv_readout(t.readout, t.ctx, t.element, t.index);
}

bool point_inside(const Trace& t) {
    return t.column_flags == 0 && t.row_flags == 0;
}

int32_t display_column(const Trace& t) {
    return (t.ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? t.column + GRAPH_SPLIT_SHIFT
                                                               : t.column;
}

// ---- Moves --------------------------------------------------------------------------------

// LEFT or RIGHT on a Y= graph by `step` columns. A typed x between two columns first snaps to
// the column ahead of it. Passing the edge of the area scrolls the view where it may and stands
// 21 pixels inside it. 0, or the result of a failed scroll's drawing.
int move_y(Trace& t, bool right, int32_t step) {
    BcdNumber at{};
    graph_column_to_x(at, t.column, t.ctx.view, t.ctx.screen_flags);
    const bool growing = right != x_reversed(t.ctx);
    const bool ahead = growing ? gnum_gt(at, t.x) : gnum_lt(at, t.x);
    if (!ahead) {
        t.column += right ? step : -step;
        const bool past = t.column < GRAPH_FIRST_COLUMN || t.column > right_edge(t.ctx);
        if (t.column < GRAPH_FIRST_COLUMN) t.column = GRAPH_FIRST_COLUMN;
        if (t.column > right_edge(t.ctx)) t.column = right_edge(t.ctx);
        if (past && graph_trace_may_scroll(t.command, t.ctx) != 0) {
            const int r =
                graph_trace_scroll(t.ctx, t.column, right ? KEY_CTRL_RIGHT : KEY_CTRL_LEFT);
            if (r != 0) return r;
        }
    }
    graph_column_to_x(t.x, t.column, t.ctx.view, t.ctx.screen_flags);
    (void)graph_func_clamp_to_domain(t.x, t.column, t.ctx, t.index);
    return 0;
}

// LEFT or RIGHT on an X= graph: RIGHT walks up the screen (y grows), LEFT down, by `step` rows,
// with the same snapping; the walk stops at rows 3 and 189 and at the ends of a domain, and the
// view never scrolls.
void move_x(Trace& t, bool right, int32_t step) {
    BcdNumber at{};
    graph_row_to_y(at, t.row, t.ctx.view);
    const bool ahead = right ? gnum_gt(at, t.y) : gnum_lt(at, t.y);
    if (!ahead) {
        t.row += right ? -step : step;
        if (t.row < GRAPH_FIRST_ROW) t.row = GRAPH_FIRST_ROW;
        if (t.row > GRAPH_LAST_ROW) t.row = GRAPH_LAST_ROW;
    }
    graph_row_to_y(t.y, t.row, t.ctx.view);
    (void)graph_func_clamp_to_domain_x(t.y, t.row, t.ctx, t.index);
}

// LEFT or RIGHT on a parametric or polar graph by step / 3 pitches (at least one), RIGHT from
// the start of the range towards its end. A typed T between two grid values first snaps to the
// grid value ahead of it; T never leaves the range.
void move_t(Trace& t, bool right, int32_t step) {
    const int32_t k = step / 3 > 0 ? step / 3 : 1;
    const bool raise = right != t.right_lowers;
    const BcdNumber grid = t_of_step(t, t.n);
    const bool t_grows = raise != gnum_is_negative(t.pitch);
    const bool ahead = t_grows ? gnum_gt(grid, t.t) : gnum_lt(grid, t.t);
    if (!ahead) t.n += raise ? k : -k;
    t.t = t_of_step(t, t.n);
    t_clamp(t);
    t.n = step_of_t(t, t.t);
}

// LEFT or RIGHT on table points: one point a press, without acceleration, never past the first
// or last.
void move_points(Trace& t, bool right) {
    const int32_t count = static_cast<int32_t>(t.ctx.funcs->entries[t.index].aux);
    t.point += right ? 1 : -1;
    if (t.point > count) t.point = count;
    if (t.point < 1) t.point = 1;
}

int move(Trace& t, bool right, int32_t step) {
    switch (t.walk) {
        case Walk::Y:
            return move_y(t, right, step);
        case Walk::X:
            move_x(t, right, step);
            break;
        case Walk::T:
            move_t(t, right, step);
            break;
        case Walk::Points:
            move_points(t, right);
            break;
    }
    return 0;
}

// A typed value: the cursor goes to it (its column or row kept inside the area).
bool enter_value(Trace& t, KeyCode first) {
    if (t.walk == Walk::Points) {
        // Only the table of a recorded drawing command with a column selector (the recursion
        // table's phase plots) takes a typed value: the n of the point to go to.
        const GraphFuncEntry& e = t.ctx.funcs->entries[t.index];
        if ((e.flags & GRAPH_F_RECORDED) == 0 || (e.shade_state == 0 && e.domain_state == 0)) {
            return false;
        }
        GraphReadoutBand band{};
        graph_band_save(band, graph_profile(t.ctx));
        BcdNumber row = gnum_int(t.point);
        const int r = gsolve_value_entry(t.ctx, t.index, first, 1, t.command, row);
        graph_band_restore(band);
        int32_t k = 0;
        if (r != 0 || graph_number_to_int_wide(row, k) != 0) return false;
        t.point = std::clamp<int32_t>(k, 1, static_cast<int32_t>(e.aux));
        return true;
    }
    BcdNumber value = t.walk == Walk::Y ? t.x : (t.walk == Walk::X ? t.y : t.t);
    GraphReadoutBand band{};
    graph_band_save(band, graph_profile(t.ctx));
    const int r = gsolve_value_entry(t.ctx, t.index, first, 1, t.command, value);
    graph_band_restore(band);
    if (r != 0) return false;
    switch (t.walk) {
        case Walk::Y: {
            t.x = value;
            int32_t column = 0;
            const uint16_t flags = graph_x_to_column(t.x, t.ctx.view, column, t.ctx.screen_flags);
            if (flags == GRAPH_RANGE_LEFT) column = GRAPH_FIRST_COLUMN;
            if (flags == GRAPH_RANGE_RIGHT) column = right_edge(t.ctx);
            if (flags == 0 || flags == GRAPH_RANGE_LEFT || flags == GRAPH_RANGE_RIGHT) {
                t.column = column;
            }
            break;
        }
        case Walk::X: {
            t.y = value;
            int32_t row = 0;
            const uint16_t flags = graph_y_to_row(t.ctx.view, row, t.y);
            if (flags == GRAPH_RANGE_ABOVE) row = GRAPH_FIRST_ROW;
            if (flags == GRAPH_RANGE_BELOW) row = GRAPH_LAST_ROW;
            if (flags == 0 || flags == GRAPH_RANGE_ABOVE || flags == GRAPH_RANGE_BELOW) t.row = row;
            break;
        }
        case Walk::T:
            t.t = value;
            t_clamp(t);
            t.n = step_of_t(t, t.t);
            break;
        case Walk::Points:
            break;
    }
    return true;
}

// ---- Screen -------------------------------------------------------------------------------

// The screen of the trace. 0, or 1 when a Break stopped the running integral.
int show(Trace& t, GraphReadoutBand& band) {
    if (t.command == CMD_OVERLAY) t.ctx.view.ext_xmin = t.x;  // the caller's x follows
    graph_redraw(t.ctx);
    graph_labels_redraw(t.ctx, t.index, -1);
    int alternate = 0;
    if (graph_command_mode_check(t.command, t.ctx, &alternate, 0) != 0) {
        (void)graph_status_command_text(t.ctx, 0, t.command);
    }
    if (graph_command_allowed(t.command, t.ctx) != 0) (void)graph_command_title_draw(t.command);
    graph_band_save(band, graph_profile(t.ctx));
    const bool readouts = (t.ctx.settings & GRAPH_SET_DERIVATIVE) != 0;
    if (readouts) {
        if (t.command == CMD_BOUND_UPPER) {
            // The integral so far, from the fixed bound to the cursor.
            const int code =
                gsolve_integral_with_value(t.ctx, t.index, t.ctx.view.ext_xmin, t.x, t.y);
            if (code != 0) return code;
        } else if (t.equation) {
            GraphReadout with_line = t.readout;
            with_line.deriv = 1;
            graph_line_equation_readout(graph_sketch_line.slope, graph_sketch_line.intercept,
                                        with_line, 1);
        } else {
            graph_coord_readout(1, t.readout);
        }
    }
    // The integral's bounds: the fixed lower one and the cursor's column.
    if (choosing_bounds(t.command)) {
        const uint32_t flags = t.ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF;
        if (t.command == CMD_BOUND_UPPER) {
            graph_screen_line(t.bound_column, GRAPH_FIRST_ROW, t.bound_column, GRAPH_LAST_ROW,
                              BOUND_LINE_STYLE, BOUND_LINE_COLOUR, flags);
        }
        if (point_inside(t)) {
            graph_screen_line(display_column(t), GRAPH_FIRST_ROW, display_column(t), GRAPH_LAST_ROW,
                              BOUND_LINE_STYLE, BOUND_LINE_COLOUR, flags);
        }
    }
    // Tangent and Normal: the line through the point across the view, under the cursor.
    if (graph_is_tangent_normal(t.command) != 0) {
        graph_line_draw_clipped(t.x, t.readout.d1, t.y, t.command, t.ctx);
    }
    if (point_inside(t)) {
        if (graph_guides_allowed(0, graph_context_kind(t.ctx), graph_profile(t.ctx)) != 0) {
            graph_cursor_point_draw(t.ctx, display_column(t), t.row, t.x, t.y, nullptr);
        }
        const bool plain = t.command == KEY_CMD_TRACE || t.command == 303 || t.command == 302 ||
                           t.command == 346 || t.command == 369;
        const uint8_t colour = plain ? CURSOR_COLOUR : t.ctx.sketch_colour;
        graph_cursor_show(display_column(t), t.row, colour, t.command);
        // The point's label beside the cursor where EXE would store it (not beside the table).
        if (graph_coord_store_allowed(t.command, t.ctx) != 0 &&
            graph_context_kind(t.ctx) != GRAPH_KIND_GRAPH_TABLE) {
            const MarkerPos at{display_column(t), t.row, 0, nullptr};
            CoordValEntry point{};
            point.x = t.x;
            point.y = t.y;
            graph_point_label_draw(at, point, t.ctx, point,
                                   t.walk == Walk::X || t.walk == Walk::Points ? 1 : 0);
        }
    }
    // The band carries the readouts: only a menu opened over the screen's own shows its bar.
    graph_fkey_bar_refresh();
    graph_display_flush();
    return 0;
}

// The cursor's point into "COORDVAL" with its marker style and label position. 0, or 4 after
// the Memory ERROR box.
int store_point(Trace& t) {
    const int code = graph_coord_store_point(t.ctx, t.index, -1, t.command, t.x, t.y, t.column,
                                             t.row, t.last_stored);
    if (code == 0) t.undo_state = 1;
    return code;
}

// The undo key of the stored point: removes the point EXE stored, or puts it back. -6 when it
// cannot be stored again.
int undo_point(Trace& t) {
    if (graph_coord_toggle_allowed(t.command, t.ctx) == 0) return 0;
    if (t.undo_state == 1) {
        graph_coordval_drop_last();
        t.undo_state = 2;
    } else if (t.undo_state == 2) {
        if (graph_coordval_append(t.last_stored) != 0) return GRAPH_NOTHING;
        t.undo_state = 1;
    }
    return 0;
}

// EXE during Tangent and Normal: the line through the point drawn into the planes, its equation
// read out with the next pass. 0; -6 after the box of a slope that is no number; -11 (-14 in
// Zurevoz Azod) after the box of a failed drawing.
int draw_line(Trace& t) {
    if (t.command == GRAPH_CMD_TANGENT_DRAWN) t.command = KEY_CMD_TANGENT;
    if (t.command == GRAPH_CMD_NORMAL_DRAWN) t.command = KEY_CMD_NORMAL;
    int32_t drawn = t.command;
    const int code = number_is_error(t.y) ? CALC_ERR_MATH
                                          : graph_line_draw(t.x, t.readout.d1, t.y, drawn, t.ctx);
    if (code == 0) {
        t.equation = true;
        return 0;
    }
    graph_cursor_hide();
    graph_coordval_delete();
    err_raise(code);
    if (code == CALC_ERR_MATH) return GRAPH_NOTHING;
    return graph_profile(t.ctx).redraws_after_error ? GRAPH_CHANGED : GRAPH_ERROR_SHOWN;
}

int trace_loop(GraphContext& ctx, int32_t command, int start_index, int start_element);
int graph_trace_y(int32_t command, GraphContext& ctx, int& index, int& element);

}  // namespace

void graph_command_point_flags(int32_t command, uint32_t& required, uint32_t& excluded) {
    required = 0xFFFF;
    excluded = 0;
    if (command == 345 || (command >= KEY_CMD_SOLVE_ROOT && command <= KEY_CMD_SOLVE_INTSECT)) {
        required = 0x100;
        excluded = 0x800;
    } else if (command == KEY_CMD_Y_CAL) {
        required = 0x500;
        excluded = 0x800;
    } else if (command == KEY_CMD_X_CAL) {
        required = 0x500;
        excluded = 0x801;
    } else if (command == KEY_CMD_INVERSE) {
        required = 0x100;
        excluded = 0xE080;
    } else if (command == KEY_CMD_SOLVE_INTEGRAL || (command >= KEY_CMD_SOLVE_INTEGRAL_ROOT &&
                                                     command <= KEY_CMD_SOLVE_INTEGRAL_MIXED)) {
        required = 0x100;
        excluded = 0xA880;
    } else if (command == KEY_CMD_MODIFY) {
        required = 0x20703;
        excluded = 0xA880;
    } else if (command == KEY_CTRL_FORMAT) {
        excluded = 0xA000;
    } else if (command == KEY_CMD_TANGENT || command == KEY_CMD_NORMAL) {
        excluded = 0x200;
    }
}

bool graph_trace_qualifies(const GraphContext& ctx, int index, int32_t command) {
    uint32_t required = 0;
    uint32_t excluded = 0;
    graph_command_point_flags(command, required, excluded);
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    if ((e.flags & required) == 0 || (e.flags & excluded) != 0) return false;
    // A graph whose domain lies wholly outside the view has nothing to stand on.
    if (graph_func_domain_hidden(ctx, index)) return false;
    return (e.flags & (GRAPH_F_OF_X | GRAPH_F_OF_Y | GRAPH_F_OF_T | GRAPH_F_TABLE)) != 0;
}

bool graph_trace_next_qualified(int32_t command, const GraphContext& ctx, int& index, int& element,
                                bool down, int* wrapped) {
    const int n = graph_func_table_count(*ctx.funcs);
    if (n <= 0) return false;
    for (int tries = 0; tries <= n * GRAPH_MAX_GRAPHS; ++tries) {
        const int step =
            graph_trace_next_func(ctx, element, index, down ? KEY_CTRL_DOWN : KEY_CTRL_UP);
        if (wrapped != nullptr) *wrapped = step;
        if (graph_trace_qualifies(ctx, index, command)) return true;
    }
    return false;
}

int graph_trace_next_func(const GraphContext& ctx, int& element, int& index, int32_t key) {
    const int n = graph_func_table_count(*ctx.funcs);
    if (n <= 0) return 0;
    if (key == KEY_CTRL_DOWN) {
        if (element < graph_element_count(ctx.funcs->entries[index])) {
            ++element;
            return 0;
        }
        element = 1;
        if (index + 1 < n) {
            ++index;
            return 0;
        }
        index = 0;
        return 1;
    }
    if (element > 1) {
        --element;
        return 0;
    }
    const int wrapped = index > 0 ? 0 : -1;
    index = index > 0 ? index - 1 : n - 1;
    element = graph_element_count(ctx.funcs->entries[index]);
    return wrapped;
}

int32_t graph_trace_step_index(int index, const GraphContext& ctx, const BcdNumber& t) {
    BcdNumber start{};
    BcdNumber end{};
    (void)graph_func_domain_range(ctx, nullptr, start, end, index);
    const BcdNumber q = gnum_clean(gnum_div(gnum_clean(gnum_sub(t, start)), ctx.view.tpitch));
    int32_t n = 0;
    if (graph_number_to_int_wide(q, n) != 0) return 0;
    return n;
}

int graph_cursor_common_key(GraphContext& ctx, int32_t key) {
    switch (key) {
        case KEY_CTRL_EXIT:
            return GRAPH_EXIT;
        case KEY_CTRL_QUIT:
            return GRAPH_QUIT;
        case KEY_CTRL_AC:
            return KEY_CMD_AC_PATH;
        case KEY_CTRL_PASTE:
            // The graph screen draws the clipboard's expression (Graph, single graph only).
            return graph_profile(ctx).graph_commands && graph_context_kind(ctx) == GRAPH_KIND_SINGLE
                       ? CMD_PASTE_GRAPH
                       : 0;
        case KEY_CTRL_VWINDOW:
        case KEY_CTRL_SETUP:
            if (graph_profile(ctx).own_screen) return key;
            return (key == KEY_CTRL_VWINDOW ? graph_vwindow_screen(ctx)
                                            : graph_setup_screen(ctx)) != 0
                       ? GRAPH_CHANGED
                       : 0;
        case KEY_CMD_PICTURE_STORE_MEMORY:
            (void)graph_picture_memory_popup(key, ctx);
            return 0;
        case KEY_CMD_PICTURE_OPEN:
        case KEY_CMD_PICTURE_OPEN_FOLDER:
        case KEY_CMD_PICTURE_SAVE_AS:
            return graph_picture_file_command(ctx, key);
        case KEY_CMD_EXAM_REFUSED:
            err_raise(95);
            return 0;
        case KEY_CTRL_GRAPH_TABLE:
            return GRAPH_ERROR_SHOWN;
        default:
            // Other keys of the control range do nothing; the rest go to the caller.
            return key >= KEY_CTRL_FIRST && key < KEY_CMD_FIRST ? 0 : key;
    }
}

int graph_coord_store_point(GraphContext& ctx, int a, int b, int32_t command, const BcdNumber& x,
                            const BcdNumber& y, int32_t column, int32_t row,
                            CoordValEntry& stored) {
    CoordValEntry point{};
    point.x = x;
    point.y = y;
    const int code =
        graph_coordval_write(MarkerPos{column, row, 0, nullptr}, point, ctx, a, b, command);
    if (code == 0) (void)graph_coordval_get(graph_coordval_count(), stored);
    return code;
}

int graph_trace(GraphContext& ctx, int32_t command) {
    return graph_trace_on(ctx, command, -1, 1);
}

int graph_trace_on(GraphContext& ctx, int32_t command, int index, int element) {
    const int r = trace_loop(ctx, command, index, element);
    graph_status_app_text(graph_profile(ctx));
    return r;
}

namespace {

// One walk's loop on entry index: the cursor starts by the walk's rule and runs until a key ends
// the trace; UP or DOWN onto a graph of another walk ends the loop with 0 and the new graph in
// index and element.
int walk_loop(Walk walk, GraphContext& ctx, int32_t command, int& index, int& element) {
    Trace t{ctx, command};
    t.index = index;
    t.element = element;
    t.derivatives = (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0;
    start_position(t);
    assert(t.walk == walk);
    (void)walk;
    int code = evaluate(t);
    if (code != 0) return graph_error_exit(code);

    GraphReadoutBand band{};
    for (;;) {
        const int shown = show(t, band);
        if (shown != 0) return graph_error_exit(shown);
        text_cursor_hide();
        KeyCode key = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&key, 0, &repeat);
        graph_cursor_hide(t.command);
        graph_band_restore(band);
        t.equation = false;
        // SKETCH opened during the walk ends it: the screen's key loop takes the menu.
        if (graph_menu_id_test()) return GRAPH_NOTHING;
        if (kind == 1) {
            if (!enter_value(t, key)) continue;
            code = evaluate(t);
            if (code != 0) return graph_error_exit(code);
            // A typed bound is taken at once.
            if (!choosing_bounds(t.command)) continue;
            key = KEY_CTRL_EXE;
        }
        switch (key) {
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_SHIFT_LEFT:
            case KEY_CTRL_SHIFT_RIGHT: {
                const bool right = key == KEY_CTRL_RIGHT || key == KEY_CTRL_SHIFT_RIGHT;
                const bool shifted = key == KEY_CTRL_SHIFT_LEFT || key == KEY_CTRL_SHIFT_RIGHT;
                // The upper bound of an integral jumps 30 pixels with SHIFT.
                const int32_t step =
                    shifted && t.command == CMD_BOUND_UPPER
                        ? BOUND_SHIFT_STEP
                        : graph_cursor_step(repeat, graph_picture_under_graph ? 1 : 0);
                const int moved = move(t, right, step);
                if (moved != 0) return moved;
                code = evaluate(t);
                if (code != 0) return graph_error_exit(code);
                break;
            }
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN: {
                if (choosing_bounds(t.command)) break;  // the integral's graph stays
                int wrapped = 0;
                if (!graph_trace_next_qualified(t.command, ctx, t.index, t.element,
                                                key == KEY_CTRL_DOWN, &wrapped)) {
                    break;
                }
                // The functions over a statistical graph: past the last (or the first) one the
                // statistical graphs take the cursor again at its x.
                if (t.command == CMD_OVERLAY && wrapped != 0) {
                    ctx.view.ext_xmin = t.x;
                    return key == KEY_CTRL_UP ? OVERLAY_UP : OVERLAY_DOWN;
                }
                if (walk_of(ctx.funcs->entries[t.index]) != t.walk) {
                    // Another walk's loop takes the graph over.
                    index = t.index;
                    element = t.element;
                    return 0;
                }
                keep_position(t);
                code = evaluate(t);
                if (code != 0) return graph_error_exit(code);
                break;
            }
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
                if (graph_guides_allowed(1, graph_context_kind(ctx), graph_profile(ctx)) != 0) {
                    graph_redraw_after_command(ctx, t.x, t.y, display_column(t), t.row, 0, key,
                                               t.index);
                }
                break;
            case KEY_CTRL_UNDO:
                if (undo_point(t) != 0) return GRAPH_NOTHING;
                break;
            case KEY_CTRL_EXE:
                // Table points of the recursion graphs store nothing.
                if (t.walk == Walk::Points && graph_profile(ctx).recursion_graphs) break;
                if (graph_profile(ctx).program_screen) {
                    return GRAPH_EXE_RETURN;
                }
                if (graph_coord_store_allowed(t.command, ctx) != 0 && point_inside(t) &&
                    store_point(t) != 0) {
                    return GRAPH_EXIT;
                }
                if (graph_is_tangent_normal(t.command) != 0) {
                    const int r = draw_line(t);
                    if (r != 0) return r;
                }
                if (t.command == CMD_BOUND_LOWER) {
                    ctx.view.ext_xmin = t.x;
                    t.bound_column = display_column(t);
                    t.command = CMD_BOUND_UPPER;
                    break;
                }
                if (t.command == CMD_BOUND_UPPER) {
                    ctx.view.ext_xmax = t.x;
                    return GRAPH_DONE;
                }
                if (t.command == CMD_TRACE_TABLE) {
                    // The cursor's variable becomes a row of the table beside the graph.
                    const int r = graph_trace_table_append(ctx, t.walk == Walk::T ? t.t : t.x);
                    if (r != 0) return r;
                }
                break;
            case KEY_CMD_TRACE:
                return choosing_bounds(t.command) ? KEY_CMD_TRACE : GRAPH_NOTHING;
            case KEY_CTRL_FORMAT:
                // The style and colour of the line Tangent and Normal draw.
                if (graph_is_tangent_normal(t.command) != 0) (void)graph_style_popup(ctx);
                break;
            case KEY_CMD_PICTURE_STORE:
            case KEY_CMD_PICTURE_RECALL:
                (void)graph_picture_memory_popup(key, ctx);
                break;
            case KEY_CMD_STORE_LIST:
                break;
            default: {
                const int r = graph_cursor_common_key(ctx, key);
                if (r != 0) return r;
                break;
            }
        }
    }
}

int graph_trace_y(int32_t command, GraphContext& ctx, int& index, int& element) {
    return walk_loop(Walk::Y, ctx, command, index, element);
}

}  // namespace

int graph_trace_polar_param(int32_t command, GraphContext& ctx, int& index, int& element) {
    return walk_loop(Walk::T, ctx, command, index, element);
}

int graph_trace_x(int32_t command, GraphContext& ctx, int& index, int& element) {
    return walk_loop(Walk::X, ctx, command, index, element);
}

int graph_error_exit(int code) {
    graph_cursor_hide();
    err_raise(code);
    graph_work_reset();
    return GRAPH_EXIT;
}

int graph_trace_prepare(GraphContext& ctx, int32_t command, int& index, int& element) {
    if (graph_func_table_refresh(*ctx.funcs) != 0) return -1;
    int prepared = 0;
    if (graph_func_table_prepare(ctx, prepared) != 0) return -1;
    index = count_entries(ctx) - 1;
    if (index < 0) return 1;
    // From the last entry the next one down is the first of the table.
    element = graph_element_count(ctx.funcs->entries[index]);
    return graph_trace_next_qualified(command, ctx, index, element, true) ? 0 : 1;
}

int graph_trace_table_points(int32_t command, GraphContext& ctx, int& index, int& element) {
    return walk_loop(Walk::Points, ctx, command, index, element);
}

namespace {

// The OPTN menus while the cursor walks: those of the screen kind beside a table or in the dual
// screen; on a full screen the graph's own, or with a background picture those of its kind.
int32_t optn_family(const GraphContext& ctx) {
    const GraphProfile& profile = graph_profile(ctx);
    const bool table_menus = profile.table_beside_graph || profile.recursion_graphs;
    if (split(ctx)) {
        switch (graph_context_kind(ctx)) {
            case GRAPH_KIND_DUAL:
                return OPTN_DUAL;
            case GRAPH_KIND_GRAPH_TABLE:
                return OPTN_GRAPH_TABLE;
            case GRAPH_KIND_TABLE_GRAPH:
                return profile.recursion_graphs     ? OPTN_GRAPH_TABLE
                       : profile.table_beside_graph ? OPTN_TABLE_GRAPH
                                                    : OPTN_GRAPH;
            default:
                return OPTN_GRAPH;
        }
    }
    if (system_state.background_picture == 0) return OPTN_GRAPH;
    if (graph_background_fades()) return table_menus ? OPTN_TABLE_PICTURE : OPTN_PICTURE;
    return table_menus ? OPTN_GRAPH : OPTN_PICTURE_NO_FADE;
}

int trace_loop(GraphContext& ctx, int32_t command, int start_index, int start_element) {
    fkey_back_to_level_root();
    (void)fkey_set_optn_menus(optn_family(ctx));
    int index = 0;
    int element = 0;
    const int prepared = graph_trace_prepare(ctx, command, index, element);
    if (prepared < 0 || count_entries(ctx) <= 0) return GRAPH_NOTHING;
    if (start_index >= 0 && start_index < count_entries(ctx)) {
        index = start_index;
        element = start_element;
    } else if (prepared != 0) {
        return GRAPH_NOTHING;
    }
    // Each graph kind has its loop; a loop that ends with 0 on a graph of another kind hands
    // the cursor to that kind's loop.
    for (;;) {
        const Walk walk = walk_of(ctx.funcs->entries[index]);
        int r = 0;
        switch (walk) {
            case Walk::Y:
                r = graph_trace_y(command, ctx, index, element);
                break;
            case Walk::X:
                r = graph_trace_x(command, ctx, index, element);
                break;
            case Walk::T:
                r = graph_trace_polar_param(command, ctx, index, element);
                break;
            case Walk::Points:
                r = graph_trace_table_points(command, ctx, index, element);
                break;
        }
        if (r != 0 || walk_of(ctx.funcs->entries[index]) == walk) return r;
    }
}

}  // namespace

int graph_trace_may_scroll(int32_t command, const GraphContext& ctx) {
    if (split(ctx) || command == 346 || command == 369 || !graph_profile(ctx).trace_scrolls) {
        return 0;
    }
    const int n = count_entries(ctx);
    for (int i = 0; i < n; ++i) {
        const GraphFuncEntry& e = ctx.funcs->entries[i];
        if ((e.flags & GRAPH_F_OF_X) == 0 || (e.flags & GRAPH_F_TABLE) != 0) return 0;
        if ((e.form & ~GRAPH_FORM_TEMPORARY) == GRAPH_FORM_CONIC) return 0;
    }
    return 1;
}

int graph_trace_scroll(GraphContext& ctx, int32_t& column, int32_t key) {
    // A window out of range is refused with its box there; the view and the column stay.
    if (graph_scroll_view_24(key) != 0) return 0;
    column += key == KEY_CTRL_RIGHT ? -21 : 21;
    // The whole screen is drawn in the new window (planes, axes, grid and graphs), not the planes
    // moved by 24 pixels with only the uncovered band drawn: the axes, their names and the scale
    // numbers lie in the graphs' own plane here, and moved with them the names and edge labels of
    // the old view would stay behind beside the new ones.
    const int drawn = graph_draw_start(ctx, 1);
    if (drawn != 0) return drawn;
    // Keys typed during a slow redraw would run the cursor on past the new view; quick typing
    // keeps its keys.
    key_queue_drop_typed_during_work();
    ctx.screen_state[GRAPH_STATE_VIEW_CHANGED] = 1;
    return 0;
}
