// The drawing statements of programs: the dispatcher, the argument readers, the sketch commands
// and PxlTest( (see graph_prog.h).
#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/prog/dyna_prog.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/eval_core.h"
#include "eval/eval_functions.h"
#include "eval/eval_literals.h"
#include "eval/token_cursor.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/busy_indicator.h"
#include "value/value.h"

namespace {

// Values as tok_code gives them: one-byte tokens such as 0xD1 and two-byte tokens such as 0xF719
// share the one 16-bit range. Graph and table commands that need no special treatment are not
// listed; graph_prog_graph_kind sorts them at the end of the dispatcher.
enum : uint16_t {
    TOKEN_CLS = 0xD1,
    TOKEN_PLOT = 0xE0,
    TOKEN_LINE = 0xE1,
    TOKEN_CLRGRAPH = 0xF719,
    TOKEN_DRAW_DYNA = 0xF722,
    TOKEN_DRAW_STAT = 0xF723,
    TOKEN_STO_PICT = 0xF793,
    TOKEN_RCL_PICT = 0xF794,
    TOKEN_TANGENT = 0xF7A0,
    TOKEN_NORMAL = 0xF7A1,
    TOKEN_INVERSE = 0xF7A2,
    TOKEN_VERTICAL = 0xF7A3,
    TOKEN_HORIZONTAL = 0xF7A4,
    TOKEN_TEXT = 0xF7A5,
    TOKEN_CIRCLE = 0xF7A6,
    TOKEN_FLINE = 0xF7A7,
    TOKEN_PLOT_ON = 0xF7A8,
    TOKEN_PLOT_OFF = 0xF7A9,
    TOKEN_PLOT_CHG = 0xF7AA,
    TOKEN_PXL_ON = 0xF7AB,
    TOKEN_PXL_OFF = 0xF7AC,
    TOKEN_PXL_CHG = 0xF7AD,
    TOKEN_GRAPH_Y_GT = 0xF0,
    TOKEN_GRAPH_Y_LT = 0xF1,
    TOKEN_GRAPH_Y_GE = 0xF2,
    TOKEN_GRAPH_Y_LE = 0xF3,
    TOKEN_GRAPH_X_GT = 0xF92C,
    TOKEN_GRAPH_X_LT = 0xF92D,
    TOKEN_GRAPH_X_GE = 0xF92E,
    TOKEN_GRAPH_X_LE = 0xF92F,
};

// The line-style prefixes and their styles.
struct StylePrefix {
    uint16_t token;
    uint8_t style;
};
// The dispatcher takes style 0 as "no prefix", so an entry here must carry a style other than 0 or
// its prefix token would not be skipped.
constexpr StylePrefix STYLE_PREFIXES[] = {
    {0xF78C, GRAPH_STYLE_NORMAL}, {0xF78D, GRAPH_STYLE_THICK}, {0xF78E, GRAPH_STYLE_BROKEN},
    {0xF78F, GRAPH_STYLE_DOT},    {0xF9F3, GRAPH_STYLE_THIN},
};

// Upper bounds of the program's own row and column numbers, tested before PIXEL_OFFSET is added:
// row 187 becomes plane row 189, column 379 becomes plane column 381.
constexpr int32_t PIXEL_ROWS = 187;
constexpr int32_t PIXEL_COLUMNS = 379;
constexpr int32_t PIXEL_OFFSET = 2;  // program pixel (1, 1) is plane pixel (3, 3)
// Where Plot without arguments puts its point. These are plane pixels already, so PIXEL_OFFSET is
// not added to them.
constexpr int32_t CENTRE_ROW = 96;
constexpr int32_t CENTRE_COLUMN = 192;
constexpr uint8_t ALPHA_X = 'X';
constexpr uint8_t ALPHA_Y = 'Y';
// A marker, not a colour: graph_prog_sketch_command replaces it with the colour of the system
// settings before anything is drawn.
constexpr uint8_t COLOUR_PROGRAM_DEFAULT = 0xFF;
constexpr uint8_t COLOUR_REFUSED = 0xFD;
constexpr uint32_t EXAM_ACTIVE = 1;
constexpr uint32_t EXAM_KIND_NO_INEQUALITIES = 3;  // the examination kind that refuses them

// The statement must end here.
bool at_end(const uint8_t* token) {
    return tok_is_statement_end(token) != 0;
}

// Cls and ClrGraph: the recorded commands, the work records and the plotted points go.
void clear_drawing() {
    graph_comgraph_clear();
    graph_work_reset();
    graph_plot_delete();
}

// The context of a sketch and the graph screen under it: the first drawing after the records
// were discarded sets up a fresh screen. 0 or the error (records discarded when the screen set-up
// failed).
int sketch_context(GraphContext& ctx, GraphFuncTable& table, uint8_t style,
                   const GraphProfile& profile) {
    // graph_prog_context resets the whole context, so a style prefix can be put in only after it;
    // style 0 keeps the style found there. The context holds pointers to the table and the
    // profile, so both must outlive it.
    graph_prog_context(ctx, table, profile);
    if (style != 0) ctx.sketch_style = style;
    const int code = graph_view_setup(ctx, 1);
    if (code != 0) return code;
    return graph_prog_screen_ready(ctx);
}

}  // namespace

void graph_prog_store_xy(const BcdNumber& x, const BcdNumber& y) {
    graph_var_store(ALPHA_X, x);
    graph_var_store(ALPHA_Y, y);
}

// Called by a sketch when it has finished, to move the graph mode on: a waiting Plot or a Tangent
// or Normal result becomes a plain graph, and an integral or probability result becomes
// GRPMODE_PROGRAM. Other modes stay as they are, for example those of the recursion graphs.
void graph_prog_plain_end() {
    const uint8_t mode = graph_grpmode_read();
    uint8_t next = mode;
    if (mode == 0 || mode == GRPMODE_PLAIN || mode == GRPMODE_PLOT_WAITING ||
        mode == GRAPH_PROG_MODE_TANGENT || mode == GRAPH_PROG_MODE_NORMAL) {
        next = GRPMODE_PLAIN;
    } else if (mode >= GRAPH_PROG_MODE_INTEGRAL && mode <= GRAPH_PROG_MODE_PROB_LAST) {
        next = GRPMODE_PROGRAM;
    }
    // The write is left out when the mode stays the same, and its failure is ignored because the
    // statement has already done its drawing.
    if (next != mode) (void)graph_grpmode_write(next);
}

namespace {

// A world point to a plane pixel with the strict conversions: true inside the graph area.
bool to_pixel(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, int32_t& column,
              int32_t& row) {
    // Both conversions run before the test, so one bad coordinate does not keep the other from
    // being converted. Callers use the pixel only when the result is true.
    const uint16_t fx = graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
    const uint16_t fy = graph_y_to_row(ctx.view, row, y);
    return fx == GRAPH_RANGE_IN && fy == GRAPH_RANGE_IN;
}

// Evaluates one argument whose first token is already in the buffer; afterwards the buffer holds
// the token behind the argument, which callers compare with a comma or the statement end. Unlike
// the readers built on it, this returns 0 for failure, and the error code is then inside out.
int arg_value(const uint8_t*& cursor, uint8_t* token, CalcValue& out) {
    EvalContext context{};
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    out = CalcValue{};
    return eval_to_value(token, context, out,
                         EVAL_FLAG_SCALAR | EVAL_FLAG_TO_DECIMAL | EVAL_FLAG_GCD_MARK, cursor);
}

int real_arg(const uint8_t*& cursor, uint8_t* token, BcdNumber& out) {
    return graph_prog_real_arg(cursor, token, out);
}

// n real arguments separated by commas, behind the command token.
int real_args(const uint8_t*& cursor, uint8_t* token, BcdNumber* out, int n) {
    // Steps over the command token, then reads value, comma, value and so on. No comma is looked
    // for behind the last value: that token stays in the buffer, and the caller must test it for
    // the statement end. On an error the values read so far remain in out.
    tok_next(cursor, token);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            if (token[0] != TOK_COMMA) return CALC_ERR_SYNTAX;
            tok_next(cursor, token);
        }
        const int code = real_arg(cursor, token, out[i]);
        if (code != 0) return code;
    }
    return 0;
}

// Plot, with or without a point.
int sketch_plot(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token, CalcValue& result,
                uint8_t colour) {
    // A point is kept in the plot record, newest first, with {-1, -1} standing for a point outside
    // the graph area. The point plotted now is only recorded; its dot goes into the plane when the
    // next Plot comes. All arguments are checked before the record or the plane changes.
    tok_next(cursor, token);
    BcdNumber xy[2]{};
    int32_t column = CENTRE_COLUMN;
    int32_t row = CENTRE_ROW;
    bool inside = true;
    if (at_end(token)) {
        // Without arguments the pixel is known and the world point is not, so the conversion runs
        // the other way, to have values for X and Y.
        graph_column_to_x(xy[0], column, ctx.view, ctx.screen_flags);
        graph_row_to_y(xy[1], row, ctx.view);
    } else {
        const int code = graph_eval_xy_args(cursor, token, xy);
        if (code != 0) return graph_prog_fail(result, code);
        if (!at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
        inside = to_pixel(ctx, xy[0], xy[1], column, row);
    }
    GraphPlotPoint points[2]{};
    const int count = graph_plot_read(points);
    const bool newest_none = count > 0 && points[0].x == -1 && points[0].y == -1;
    // The last plotted point stays on the screen as a dot.
    if (count > 0 && !newest_none) {
        // This comes before the test of the new point, so the previous point becomes a lasting dot
        // even when the new one lies outside. The dot takes the colour of the present statement,
        // as the record holds no colour.
        graph_plane_plot_dot3(points[0].x, points[0].y, ctx.plane, ctx.screen_flags, colour);
    }
    if (!inside) {
        // The outside marker is pushed only on top of a real point: several outside points in a
        // row leave one marker, and an empty record stays empty. X and Y keep their old values.
        if (count > 0 && !newest_none && graph_plot_push({-1, -1}) != 0) {
            return graph_prog_fail_drawn(result, CALC_ERR_MEMORY);
        }
        graph_prog_plain_end();
        return 1;
    }
    if (newest_none) (void)graph_plot_pop();
    // The first point gets an outside marker beneath it, so a Line that follows a single Plot
    // finds no real second end and draws nothing.
    if (count == 0 && graph_plot_push({-1, -1}) != 0)
        return graph_prog_fail_drawn(result, CALC_ERR_MEMORY);
    if (graph_plot_push({column, row}) != 0) return graph_prog_fail_drawn(result, CALC_ERR_MEMORY);
    graph_prog_store_xy(xy[0], xy[1]);
    // Plot ends in its own waiting mode. Calling graph_prog_plain_end here would turn that
    // straight back into a plain graph.
    if (graph_grpmode_write(GRPMODE_PLOT_WAITING) != 0)
        return graph_prog_fail_drawn(result, CALC_ERR_MEMORY);
    return 1;
}

// Line: joins the two last plotted points.
int sketch_line(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token, CalcValue& result,
                uint8_t colour) {
    // Line takes no arguments. Having fewer than two usable points is no error: nothing is drawn
    // and the program goes on.
    tok_next(cursor, token);
    if (!at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    GraphPlotPoint points[2]{};
    // A point that fell outside joins nothing, on either end.
    if (graph_plot_read(points) == 2 && points[0].x != -1 && points[1].x != -1) {
        // Drawn from the older point to the newer. The record is not changed, so lines can be
        // chained: Plot A, Plot B, Line, Plot C, Line joins A to B and then B to C.
        graph_line_styled(ctx.plane, ctx.screen_flags, points[1].x, points[1].y, points[0].x,
                          points[0].y, ctx.sketch_style, colour);
    }
    graph_prog_plain_end();
    return 1;
}

int sketch_straight(uint16_t command, GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                    CalcValue& result, uint8_t colour) {
    // The one argument is an x for Vertical and a y for Horizontal. The line runs across the whole
    // graph area, so only that coordinate is converted; when it is out of range nothing is drawn
    // and the statement still succeeds.
    BcdNumber v{};
    const int code = real_args(cursor, token, &v, 1);
    if (code != 0) return graph_prog_fail(result, code);
    if (!at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    int32_t at = 0;
    if (command == TOKEN_VERTICAL) {
        if (graph_x_to_column(v, ctx.view, at, ctx.screen_flags) == GRAPH_RANGE_IN) {
            graph_line_styled(ctx.plane, ctx.screen_flags, at, GRAPH_FIRST_ROW, at, GRAPH_LAST_ROW,
                              ctx.sketch_style, colour);
        }
    } else if (graph_y_to_row(ctx.view, at, v) == GRAPH_RANGE_IN) {
        graph_line_styled(ctx.plane, ctx.screen_flags, GRAPH_FIRST_COLUMN, at, GRAPH_LAST_COLUMN,
                          at, ctx.sketch_style, colour);
    }
    graph_prog_plain_end();
    return 1;
}

int sketch_fline(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token, CalcValue& result,
                 uint8_t colour) {
    // The values are x1, y1, x2, y2 in world coordinates.
    BcdNumber v[4]{};
    const int code = real_args(cursor, token, v, 4);
    if (code != 0) return graph_prog_fail(result, code);
    if (!at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    // Both ends must lie inside the graph area. The line is not cut at the border: with one end
    // outside, nothing is drawn, and this is no error.
    if (to_pixel(ctx, v[0], v[1], c1, r1) && to_pixel(ctx, v[2], v[3], c2, r2)) {
        graph_line_styled(ctx.plane, ctx.screen_flags, c1, r1, c2, r2, ctx.sketch_style, colour);
    }
    graph_prog_plain_end();
    return 1;
}

// The background plane takes part while a picture lies in it.
bool with_background() {
    return (graph_background.flags & GRAPH_BG_PRESENT) != 0;
}

uint8_t pixel_of(const uint8_t* plane, int32_t column, int32_t row) {
    // The plane function takes the row first, while the helpers here take the column first.
    return graph_plane_get_pixel(row, column, plane);
}

// Two pixels share a byte, the even column in the high half. For column 5 the byte is number 2 of
// the row, and colour 4 turns 0x3F into 0x34, leaving the neighbour's 3 alone. The colour must be
// 0 to 15, as a larger one would spill into the neighbour. The bounds are those of the whole
// plane, not of the graph area.
void set_nibble(uint8_t* plane, int32_t column, int32_t row, uint8_t colour) {
    if (column < 0 || column >= GRAPH_PLANE_WIDTH || row < 0 || row >= GRAPH_PLANE_HEIGHT) return;
    uint8_t& byte = plane[row * GRAPH_PLANE_ROW_BYTES + column / 2];
    byte = (column & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | colour << 4)
                             : static_cast<uint8_t>((byte & 0xF0) | colour);
}

// PlotOn/Off/Chg: a 3 x 3 dot at a world point.
int sketch_plot_dot(uint16_t command, GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                    CalcValue& result, uint8_t colour) {
    // A point outside the graph area is no error; it draws nothing and leaves X and Y as they
    // were.
    BcdNumber xy[2]{};
    tok_next(cursor, token);
    const int code = graph_eval_xy_args(cursor, token, xy);
    if (code != 0) return graph_prog_fail(result, code);
    if (!at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    int32_t column = 0, row = 0;
    if (to_pixel(ctx, xy[0], xy[1], column, row)) {
        graph_prog_store_xy(xy[0], xy[1]);
        bool erase = command == TOKEN_PLOT_OFF;
        if (command == TOKEN_PLOT_CHG) {
            // PlotChg decides by the centre pixel alone, and a drawn pixel on either plane counts.
            // The whole 3 x 3 block is then erased or drawn, whatever its other eight pixels hold.
            erase = pixel_of(ctx.plane, column, row) != GRAPH_TRANSPARENT ||
                    (with_background() &&
                     pixel_of(graph_background_plane, column, row) != GRAPH_TRANSPARENT);
        }
        if (erase) {
            for (int32_t r = row - 1; r <= row + 1; ++r) {
                for (int32_t c = column - 1; c <= column + 1; ++c) {
                    // Next to the border, part of the block lies outside the graph area. Those
                    // pixels are skipped, because set_nibble itself would still write them.
                    if (c < GRAPH_FIRST_COLUMN || c > GRAPH_LAST_COLUMN || r < GRAPH_FIRST_ROW ||
                        r > GRAPH_LAST_ROW) {
                        continue;
                    }
                    // set_nibble changes plane memory only; graph_prog_sketch_command redraws the
                    // screen after the command. The background plane is cleared as well, or its
                    // pixel would still count as drawn at the next PlotChg.
                    set_nibble(ctx.plane, c, r, GRAPH_TRANSPARENT);
                    if (with_background()) set_nibble(graph_background_plane, c, r, 15);
                }
            }
        } else {
            graph_plane_plot_dot3(column, row, ctx.plane, ctx.screen_flags, colour);
            // PlotChg changes the picture under the graphs as well, so that the next PlotChg
            // finds the dot on either plane.
            if (command == TOKEN_PLOT_CHG && with_background()) {
                graph_plane_plot_dot3(column, row, graph_background_plane,
                                      ctx.screen_flags | GRAPH_SCREEN_NO_DISPLAY, colour);
            }
        }
    }
    graph_prog_plain_end();
    return 1;
}

// PxlOn/Off/Chg at a program pixel.
int sketch_pixel(uint16_t command, GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                 CalcValue& result, uint8_t colour) {
    // Column and row arrive as plane pixels, already bounded and shifted by graph_prog_pixel_args,
    // so there is no inside test as for world points.
    int32_t at[2] = {};
    tok_next(cursor, token);
    const int code = graph_prog_pixel_args(cursor, token, at);
    if (code != 0) return graph_prog_fail(result, code);
    if (!at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    const int32_t column = at[0];
    const int32_t row = at[1];
    BcdNumber x{}, y{};
    graph_column_to_x(x, column, ctx.view, ctx.screen_flags);
    graph_row_to_y(y, row, ctx.view);
    // X and Y receive the world coordinates of the pixel, not the row and column numbers written
    // in the program.
    graph_prog_store_xy(x, y);
    // The plane that directly follows the drawing plane in memory. PxlOff is the one command here
    // that clears the pixel there too.
    uint8_t* second = ctx.plane + GRAPH_PLANE_BYTES;
    bool erase = command == TOKEN_PXL_OFF;
    if (command == TOKEN_PXL_CHG) {
        erase = pixel_of(ctx.plane, column, row) != GRAPH_TRANSPARENT ||
                (with_background() &&
                 pixel_of(graph_background_plane, column, row) != GRAPH_TRANSPARENT);
    }
    if (erase) {
        set_nibble(ctx.plane, column, row, GRAPH_TRANSPARENT);
        if (command == TOKEN_PXL_OFF) set_nibble(second, column, row, GRAPH_TRANSPARENT);
        if (with_background()) set_nibble(graph_background_plane, column, row, GRAPH_TRANSPARENT);
    } else {
        (void)graph_plane_set_pixel(row, column, ctx.plane, GRAPH_PIXEL_FIRST, ctx.screen_flags,
                                    colour);
    }
    graph_prog_plain_end();
    return 1;
}

}  // namespace

int graph_prog_sketch_command(uint16_t command, CalcValue& result, const uint8_t*& cursor,
                              uint8_t* token, uint8_t style, uint8_t colour, int prefix,
                              const GraphProgReaders& readers) {
    // The colour is settled before the context and the screen are touched, so a refused colour
    // changes nothing on the graph. A stored setting above COLOR_WHITE falls back to black.
    if (colour == COLOUR_PROGRAM_DEFAULT) {
        colour = system_state.sketch_colour <= COLOR_WHITE ? system_state.sketch_colour
                                                           : uint8_t{COLOR_BLACK};
    } else if (colour == COLOR_WHITE || colour == COLOUR_REFUSED) {
        return graph_prog_fail(result, CALC_ERR_SYNTAX);
    }
    GraphContext ctx{};
    // Shared by all calls and emptied by graph_prog_context at the start of each. A call made
    // while another is still running would clear the table that the outer context points to.
    static GraphFuncTable table;
    int code = sketch_context(ctx, table, style, graph_prog_profile(readers));
    if (code != 0) return graph_prog_fail(result, code);
    // This has to follow sketch_context, which resets the context and would lose the colour.
    ctx.sketch_colour = colour;
    // The graph so far is put on the screen before the arguments are evaluated, so it is visible
    // while a long evaluation runs.
    graph_redraw(ctx);
    graph_display_flush();
    if (busy_state.shown_frame == 0) busy_draw_first_frame();
    int ok = 0;
    switch (command) {
        case TOKEN_TANGENT:
        case TOKEN_NORMAL:
        case TOKEN_INVERSE:
            ok = graph_prog_tangent_command(command, ctx, cursor, token, result, style, prefix);
            break;
        case TOKEN_TEXT:
            ok = graph_prog_text_command(ctx, cursor, token, result, colour, readers.string);
            break;
        case TOKEN_CIRCLE:
            ok = graph_prog_circle_command(ctx, cursor, token, result, colour);
            break;
        case TOKEN_STO_PICT:
        case TOKEN_RCL_PICT:
            ok = graph_prog_picture_command(command, ctx, cursor, token, result, readers);
            break;
        case TOKEN_PLOT:
            ok = sketch_plot(ctx, cursor, token, result, colour);
            break;
        case TOKEN_LINE:
            ok = sketch_line(ctx, cursor, token, result, colour);
            break;
        case TOKEN_VERTICAL:
        case TOKEN_HORIZONTAL:
            ok = sketch_straight(command, ctx, cursor, token, result, colour);
            break;
        case TOKEN_FLINE:
            ok = sketch_fline(ctx, cursor, token, result, colour);
            break;
        case TOKEN_PLOT_ON:
        case TOKEN_PLOT_OFF:
        case TOKEN_PLOT_CHG:
            ok = sketch_plot_dot(command, ctx, cursor, token, result, colour);
            break;
        // The pixel commands. sketch_pixel takes a command that is neither PxlOff nor PxlChg as
        // PxlOn, so a new sketch token needs its own case here.
        default:
            ok = sketch_pixel(command, ctx, cursor, token, result, colour);
            break;
    }
    // Redrawn after a failure as well: a Plot that fails while recording its point has already put
    // the previous dot into the plane.
    graph_redraw(ctx);
    return ok;
}

// ---- Shared with the other program drawing files ----------------------------------------------

void graph_prog_context(GraphContext& ctx, GraphFuncTable& table, const GraphProfile& profile) {
    // The reset comes first and the settings are loaded into the clean context. The table matrix
    // and the cleared kind bits follow the load so that loaded values cannot replace them. The
    // recursion statements then put in their own matrix with graph_prog_recur_context.
    ctx = GraphContext{};
    graph_func_table_clear(table);
    ctx.plane = graph_planes;
    ctx.funcs = &table;
    ctx.profile = &profile;
    graph_settings_load(ctx);
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
}

int graph_prog_screen_ready(GraphContext& ctx) {
    // A mode other than 0 means that the graph screen is already set up, so later statements draw
    // onto it. graph_prog_plain_end turns mode 0 into GRPMODE_PLAIN after the first drawing.
    if (graph_grpmode_read() != 0) return 0;
    // Failing here, before the window is stored and the screen set up, leaves nothing to undo.
    if (graph_grpmode_write(0) != 0) return CALC_ERR_MEMORY;
    int code = graph_origvwin_store();
    if (code != 0) return code;
    code = graph_screen_setup(ctx);
    // Without this the records would describe a screen that was never completed.
    if (code != 0) graph_work_reset();
    return code;
}

// ---- Arguments --------------------------------------------------------------------------------

int graph_prog_real_arg(const uint8_t*& cursor, uint8_t* token, BcdNumber& out) {
    CalcValue v{};
    // The sense of the return value turns round here: arg_value gives 0 for failure, while this
    // and the readers below give 0 for success and otherwise the error code. out is written only
    // on success.
    if (arg_value(cursor, token, v) == 0) return value_error_code(v);
    out = value_real_part(v);
    return 0;
}

// Hands over the whole value instead of a number, for callers such as graph_prog_count_arg that
// must look at its kind first.
int graph_prog_value_arg(const uint8_t*& cursor, uint8_t* token, CalcValue& out) {
    if (arg_value(cursor, token, out) == 0) return value_error_code(out);
    return 0;
}

int graph_prog_int_arg(const uint8_t*& cursor, uint8_t* token, int32_t bound, int32_t& out) {
    CalcValue v{};
    if (arg_value(cursor, token, v) == 0) return value_error_code(v);
    // The value is also where a refused conversion leaves its error, so the code is read from v in
    // both cases.
    if (eval_arg_small_int(out, v, bound) == 0) return value_error_code(v);
    return 0;
}

// Despite its name this reads an argument, a function number with GFUNC_COUNT as its bound, and
// returns 0 or the error. Token and cursor stand in the opposite order to the other readers.
int graph_eval_arg_error(uint8_t* token, const uint8_t*& cursor, int32_t& number) {
    return graph_prog_int_arg(cursor, token, GFUNC_COUNT, number);
}

// The first token of x must already be in the buffer, and the token behind y is left there for the
// caller to test. When y fails, pair[0] has already been overwritten.
int graph_eval_xy_args(const uint8_t*& cursor, uint8_t* token, BcdNumber pair[2]) {
    int code = real_arg(cursor, token, pair[0]);
    if (code != 0) return code;
    if (token[0] != TOK_COMMA) return CALC_ERR_SYNTAX;
    tok_next(cursor, token);
    return real_arg(cursor, token, pair[1]);
}

int graph_prog_pixel_args(const uint8_t*& cursor, uint8_t* token, int32_t out[2]) {
    CalcValue row{}, column{};
    // Both values are evaluated before either range is checked, so a missing comma or an error in
    // the column is reported ahead of a row out of range.
    if (arg_value(cursor, token, row) == 0) return value_error_code(row);
    if (token[0] != TOK_COMMA) return CALC_ERR_SYNTAX;
    tok_next(cursor, token);
    if (arg_value(cursor, token, column) == 0) return value_error_code(column);
    int32_t r = 0, c = 0;
    if (eval_arg_small_int(r, row, PIXEL_ROWS) == 0) return value_error_code(row);
    if (eval_arg_small_int(c, column, PIXEL_COLUMNS) == 0) return value_error_code(column);
    // The program writes the row first, but the result holds the column first: PxlOn 10,50 gives
    // out = {52, 12}.
    out[0] = c + PIXEL_OFFSET;
    out[1] = r + PIXEL_OFFSET;
    return 0;
}

// ---- PxlTest( ---------------------------------------------------------------------------------

// ---- The dispatcher ---------------------------------------------------------------------------

int graph_prog_draw_statement(CalcValue& result, const uint8_t*& cursor, uint8_t* token,
                              int32_t& out, int colour, const GraphProgReaders& readers) {
    // A style prefix is taken off first, then the command token chooses the handler. That token
    // stays in the buffer for the handlers of sketches, graphs and tables; only Cls, ClrGraph and
    // DrawDyna are stepped over here, to test that nothing follows them.
    out = 0;
    uint8_t style = 0;
    for (const StylePrefix& p : STYLE_PREFIXES) {
        if (tok_code(token) == p.token) style = p.style;
    }
    if (style != 0) tok_next(cursor, token);
    // Worked out before the inequality commands choose a default style, so only what the program
    // wrote counts as a prefix.
    const bool prefixed = style != 0 || colour != GRAPH_PROG_NO_COLOUR;
    // Sketches get a colour byte in which 0xFF means the default, and the unchanged colour as
    // well, so that the tangent commands can still tell whether a prefix was written.
    const uint8_t sketch_colour =
        colour == GRAPH_PROG_NO_COLOUR ? COLOUR_PROGRAM_DEFAULT : static_cast<uint8_t>(colour);
    const uint16_t command = tok_code(token);
    switch (command) {
        case TOKEN_CLS:
        case TOKEN_CLRGRAPH:
            tok_next(cursor, token);
            // Tested before anything is cleared, so a faulty statement leaves the drawing as it
            // was.
            if (prefixed || !at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
            clear_drawing();
            if (command == TOKEN_CLRGRAPH) graph_prog_forget_windows();
            return 1;
        case TOKEN_DRAW_DYNA:
            tok_next(cursor, token);
            if (prefixed || !at_end(token)) return graph_prog_fail(result, CALC_ERR_SYNTAX);
            return graph_prog_dyna_command(graph_prog_profile(readers), result, out);
        case TOKEN_PLOT:
        case TOKEN_LINE:
        case TOKEN_VERTICAL:
        case TOKEN_HORIZONTAL:
        case TOKEN_FLINE:
        case TOKEN_PLOT_ON:
        case TOKEN_PLOT_CHG:
        case TOKEN_PXL_ON:
        case TOKEN_PXL_CHG:
        case TOKEN_TANGENT:
        case TOKEN_NORMAL:
        case TOKEN_INVERSE:
        case TOKEN_TEXT:
        case TOKEN_CIRCLE:
            return graph_prog_sketch_command(command, result, cursor, token, style, sketch_colour,
                                             colour, readers);
        case TOKEN_DRAW_STAT:
            // The end of the statement is not tested here, because DrawStat's handler reads on
            // from the command token itself.
            if (prefixed) return graph_prog_fail(result, CALC_ERR_SYNTAX);
            return graph_prog_stat_command(graph_prog_profile(readers), readers.stat_screen, cursor,
                                           token, result, out);
        case TOKEN_STO_PICT:
        case TOKEN_RCL_PICT:
            if (prefixed) return graph_prog_fail(result, CALC_ERR_SYNTAX);
            // The prefix test comes first, so a prefixed picture command is a syntax error in
            // examination mode too.
            if (exam_state.load() == EXAM_ACTIVE)
                return graph_prog_fail(result, CALC_ERR_EXAM_MODE);
            return graph_prog_sketch_command(command, result, cursor, token, 0,
                                             COLOUR_PROGRAM_DEFAULT, colour, readers);
        case TOKEN_PLOT_OFF:
        case TOKEN_PXL_OFF:
            // Erasing uses no colour, so a colour prefix is refused; a style prefix is accepted.
            if (colour != GRAPH_PROG_NO_COLOUR) return graph_prog_fail(result, CALC_ERR_SYNTAX);
            return graph_prog_sketch_command(command, result, cursor, token, style,
                                             COLOUR_PROGRAM_DEFAULT, colour, readers);
        case TOKEN_GRAPH_Y_GT:
        case TOKEN_GRAPH_Y_LT:
        case TOKEN_GRAPH_X_GT:
        case TOKEN_GRAPH_X_LT:
        case TOKEN_GRAPH_Y_GE:
        case TOKEN_GRAPH_Y_LE:
        case TOKEN_GRAPH_X_GE:
        case TOKEN_GRAPH_X_LE:
            // Both conditions are needed: other examination kinds still allow the inequalities.
            if (exam_state.load() == EXAM_ACTIVE &&
                exam_variant.load() == EXAM_KIND_NO_INEQUALITIES) {
                return graph_prog_fail(result, CALC_ERR_EXAM_MODE);
            }
            // The border of a strict inequality is not part of the region: broken by default.
            if (style == 0 && (command == TOKEN_GRAPH_Y_GT || command == TOKEN_GRAPH_Y_LT ||
                               command == TOKEN_GRAPH_X_GT || command == TOKEN_GRAPH_X_LT)) {
                style = GRAPH_STYLE_BROKEN;
            }
            break;
        default:
            break;
    }
    // Reached by the inequalities and by every token without a case above. What is neither a graph
    // nor a table command ends as a syntax error.
    const int kind = graph_prog_graph_kind(command);
    if (kind == GRAPH_PROG_GRAPH_COMMAND) {
        // The colour is passed as it came, not as sketch_colour, so the graph command can see
        // GRAPH_PROG_NO_COLOUR for itself.
        return graph_prog_graph_command(graph_prog_profile(readers), command, cursor, token, style,
                                        result, colour);
    }
    if (kind == GRAPH_PROG_TABLE_COMMAND) {
        if (prefixed) return graph_prog_fail(result, CALC_ERR_SYNTAX);
        return graph_prog_graph_table_command(graph_prog_profile(readers), command, cursor, token,
                                              result);
    }
    return graph_prog_fail(result, CALC_ERR_SYNTAX);
}
