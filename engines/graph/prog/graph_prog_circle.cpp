// Circle x,y,r of programs: the circle about a world point with its radius in world units, drawn
// by the graph screen's circle in the sketch style (see graph_prog.h).
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_sketch.h"
#include "eval/token_cursor.h"
#include "value/value.h"

namespace {}  // namespace

int graph_prog_circle_command(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                              CalcValue& result, uint8_t colour) {
    tok_next(cursor, token);
    BcdNumber centre[2]{};
    int code = graph_eval_xy_args(cursor, token, centre);
    if (code != 0) return graph_prog_fail(result, code);
    if (token[0] != TOK_COMMA) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    BcdNumber radius{};
    code = graph_prog_real_arg(cursor, token, radius);
    if (code != 0) return graph_prog_fail(result, code);
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    // The centre is the first stored point and the radius the second stored x, as for the
    // circle of the graph screen, which draws it.
    ctx.view.ext_xmin = centre[0];
    ctx.view.ext_ymin = centre[1];
    ctx.view.ext_xmax = radius;
    code = graph_circle_draw(ctx, 1, ctx.sketch_style, colour);
    if (code != 0) return graph_prog_fail(result, code);
    graph_prog_plain_end();
    return 1;
}
