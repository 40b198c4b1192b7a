// Tangent, Normal and Inverse of programs: the graph of a function drawn, then the line at a
// point of it (Y=, r= and parametric graphs) or its inverse (Y= graphs) (see graph_prog.h).
#include <cstring>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_sketch.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "value/value.h"

namespace {

enum : uint16_t {
    TOKEN_TANGENT = 0xF7A0,
    TOKEN_NORMAL = 0xF7A1,
    TOKEN_INVERSE = 0xF7A2,
    TOKEN_FUNC_Y = 0x7FF0,
    TOKEN_FUNC_R = 0x7FF1,
    TOKEN_FUNC_XT = 0x7FF2,
    TOKEN_FUNC_YT = 0x7FF3,
    TOKEN_FUNC_X = 0x7FF4,
    TOKEN_FUNC_PARAM = 0xF91B,
};
constexpr uint16_t TYPE_Y_EQUALS = 264;
constexpr uint32_t TYPE_BITS = 0x7FF;

// The graph tokens, the type bits the function they name must carry, and how it is drawn.
struct GraphToken {
    uint16_t token;
    uint32_t bits;
    uint8_t form;
    uint8_t var_kind;
};
constexpr GraphToken GRAPH_TOKENS[] = {
    {TOKEN_FUNC_Y, GRAPH_F_OF_X, GRAPH_FORM_Y, GRAPH_VAR_XY},
    {TOKEN_FUNC_R, GRAPH_F_OF_T | GRAPH_F_POLAR, GRAPH_FORM_POLAR, GRAPH_VAR_THETA},
    {TOKEN_FUNC_XT, GRAPH_F_OF_T | GRAPH_F_PARAM_T, GRAPH_FORM_PARAM, GRAPH_VAR_T},
    {TOKEN_FUNC_YT, GRAPH_F_OF_T | GRAPH_F_PARAM_T, GRAPH_FORM_PARAM, GRAPH_VAR_T},
    {TOKEN_FUNC_PARAM, GRAPH_F_OF_T | GRAPH_F_PARAM_T, GRAPH_FORM_PARAM, GRAPH_VAR_T},
};

}  // namespace

int graph_prog_tangent_command(uint16_t command, GraphContext& ctx, const uint8_t*& cursor,
                               uint8_t* token, CalcValue& result, uint8_t style, int colour) {
    tok_next(cursor, token);
    const uint16_t graph = tok_code(token);
    if (graph == TOKEN_FUNC_X) return graph_prog_fail(result, CALC_ERR_INVALID_GRAPH_TYPE);
    const GraphToken* named = nullptr;
    for (const GraphToken& g : GRAPH_TOKENS) {
        if (g.token == graph) named = &g;
    }
    if (named == nullptr) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    // Inverse takes Y= graphs only.
    if (command == TOKEN_INVERSE && named->form != GRAPH_FORM_Y) {
        return graph_prog_fail(result, CALC_ERR_INVALID_GRAPH_TYPE);
    }
    int32_t n = 0;
    tok_next(cursor, token);
    int code = graph_eval_arg_error(token, cursor, n);
    if (code != 0) return graph_prog_fail(result, code);
    // The function is checked before the rest of the statement is read: an empty one is No Data,
    // one of another kind Invalid Graph Type, whatever follows.
    uint8_t text[GFUNC_TEXT_MAX] = {};
    if (gfunc_expr_copy(n, text) != 0 || text[0] == 0)
        return graph_prog_fail(result, CALC_ERR_NO_DATA);
    const uint16_t type = gfunc_type_read(n);
    if ((type & named->bits) != named->bits)
        return graph_prog_fail(result, CALC_ERR_INVALID_GRAPH_TYPE);
    if (command == TOKEN_INVERSE && type != TYPE_Y_EQUALS) {
        return graph_prog_fail(result, CALC_ERR_INVALID_GRAPH_TYPE);
    }
    BcdNumber x{};  // x of a Y= graph, T or θ of the others
    if (command == TOKEN_INVERSE) {
        if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    } else {
        if (token[0] != TOK_COMMA) return graph_prog_fail(result, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        code = graph_prog_real_arg(cursor, token, x);
        if (code != 0) return graph_prog_fail(result, code);
        if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    }

    GraphFuncTable& table = *ctx.funcs;
    graph_func_table_clear(table);
    GraphFuncEntry& e = table.entries[0];
    (void)graph_func_table_set_text(table, 0, text);
    e.flags = type & TYPE_BITS;
    const uint8_t item_style = gfunc_style_read(n);
    e.style = style != 0 ? style : item_style != GRAPH_STYLE_END ? item_style : GRAPH_STYLE_NORMAL;
    e.colour = colour == GRAPH_PROG_NO_COLOUR ? graph_func_colour(n) : static_cast<uint8_t>(colour);
    e.number = n;
    e.form = named->form;
    e.var_kind = named->var_kind;
    table.entries[1].style = GRAPH_STYLE_END;
    int prepared = 0;
    code = graph_func_table_prepare(ctx, prepared);
    if (code != 0) return graph_prog_fail_drawn(result, code);
    if ((e.flags & GRAPH_F_EXPANDED) != 0)
        return graph_prog_fail(result, CALC_ERR_INVALID_GRAPH_TYPE);
    code = graph_draw_all_funcs(ctx);
    if (code != 0) return graph_prog_fail_drawn(result, code);
    if (command == TOKEN_INVERSE) {
        code = graph_draw_inverse(ctx, 0, ctx.sketch_colour);
        if (code != 0) return graph_prog_fail_drawn(result, code);
        graph_prog_plain_end();
        return 1;
    }

    // The point, and the slope dY/dX there.
    BcdNumber px = x;
    BcdNumber py{};
    BcdNumber r{};  // r of an r= graph
    GraphReadout readout{};
    readout.px = &px;
    readout.py = &py;
    readout.pt = &x;
    readout.pr = &r;
    if (named->form == GRAPH_FORM_Y) {
        code = graph_func_eval_at(x, py, ctx, 0, 1);
        if (code == 0) code = graph_deriv_y(readout, ctx, 0, 1);
    } else {
        code = graph_func_eval_t(x, py, ctx, px, r, 0, 1);
        if (code == 0) code = graph_deriv_param_xt(ctx, readout, 0, 1);
    }
    if (code != 0) return graph_prog_fail_drawn(result, code);
    int32_t line = command == TOKEN_TANGENT ? KEY_CMD_TANGENT : KEY_CMD_NORMAL;
    code = graph_line_draw(px, readout.d1, py, line, ctx);
    if (code != 0) return graph_prog_fail_drawn(result, code);
    // What the graph screen's readout shows for the line: the point and the line's numbers.
    uint8_t state[GRAPH_TANGENT_BYTES] = {};
    std::memcpy(state, px.bytes, sizeof px.bytes);
    std::memcpy(state + 12, py.bytes, sizeof py.bytes);
    std::memcpy(state + 24, graph_sketch_line.slope.bytes, sizeof graph_sketch_line.slope.bytes);
    std::memcpy(state + 36, graph_sketch_line.intercept.bytes,
                sizeof graph_sketch_line.intercept.bytes);
    std::memcpy(state + GRAPH_PROG_TANGENT_TYPE_AT, &type, sizeof type);
    bool written = graph_comobcd_write(px, 0) == 0 && graph_comobcd_write(py, 1) == 0 &&
                   graph_comobcd_write(graph_sketch_line.slope, 4) == 0 &&
                   graph_comobcd_write(graph_sketch_line.intercept, 5) == 0 &&
                   graph_tangent_write(state) == 0;
    // The parameter and the evaluator's r beside the point of an r= or parametric graph.
    if (written && named->form != GRAPH_FORM_Y) {
        written = graph_comobcd_write(x, 2) == 0 && graph_comobcd_write(r, 3) == 0;
    }
    if (!written) return graph_prog_fail_drawn(result, CALC_ERR_MEMORY);
    graph_prog_store_xy(px, py);
    const uint8_t mode =
        command == TOKEN_TANGENT ? GRAPH_PROG_MODE_TANGENT : GRAPH_PROG_MODE_NORMAL;
    if (graph_grpmode_write(mode) != 0) return graph_prog_fail_drawn(result, CALC_ERR_MEMORY);
    return 1;
}
