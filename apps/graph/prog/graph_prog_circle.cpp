// Circle x,y,r of programs: the circle about a world point, its radius in world units along both
// axes, drawn into the drawing plane in the sketch style (see graph_prog.h).
#include <algorithm>
#include <cmath>

#include "apps/graph/engine/graph_coords.h"
#include "apps/graph/engine/graph_plane.h"
#include "apps/graph/graph_numbers.h"
#include "apps/graph/prog/graph_prog.h"
#include "apps/graph/prog/graph_prog_internal.h"
#include "eval/token_cursor.h"
#include "value/value.h"

namespace {

constexpr int MIN_STEPS = 16;
constexpr double TWO_PI = 6.283185307179586;

int fail(CalcValue& result, int code) {
    value_set_error(result, static_cast<uint16_t>(code));
    return 0;
}

}  // namespace

int graph_prog_circle_command(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                              CalcValue& result, uint8_t colour) {
    tok_next(cursor, token);
    BcdNumber centre[2]{};
    int code = graph_eval_xy_args(cursor, token, centre);
    if (code != 0) return fail(result, code);
    if (token[0] != TOK_COMMA) return fail(result, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    BcdNumber radius{};
    code = graph_prog_real_arg(cursor, token, radius);
    if (code != 0) return fail(result, code);
    if (tok_is_statement_end(token) == 0) return fail(result, CALC_ERR_SYNTAX);
    // The centre and the two radii as pixels; a circle that reaches more than 1000 pixels
    // beyond the area is not drawn.
    int32_t column = 0;
    int32_t row = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    const BcdNumber r = gnum_abs(radius);
    if (graph_x_to_column_wide(centre[0], ctx.view, column, ctx.screen_flags) ==
            GRAPH_RANGE_X_NAN ||
        graph_y_to_row_wide(ctx.view, row, centre[1]) == GRAPH_RANGE_Y_NAN ||
        graph_number_to_int(gnum_clean(gnum_div(r, ctx.view.xdot)), rx) != 0 ||
        graph_number_to_int(gnum_clean(gnum_div(r, ctx.view.ydot)), ry) != 0) {
        graph_prog_plain_end();
        return 1;
    }
    const int steps = std::max(MIN_STEPS, 8 * std::max(rx, ry));
    int32_t last_c = column + rx;
    int32_t last_r = row;
    for (int i = 1; i <= steps; ++i) {
        const double a = TWO_PI * i / steps;
        const auto c = static_cast<int32_t>(std::lround(column + rx * std::cos(a)));
        const auto w = static_cast<int32_t>(std::lround(row - ry * std::sin(a)));
        if (c == last_c && w == last_r) continue;
        graph_line_styled(ctx.plane, ctx.screen_flags, last_c, last_r, c, w, ctx.sketch_style,
                          colour);
        last_c = c;
        last_r = w;
    }
    graph_prog_plain_end();
    return 1;
}
