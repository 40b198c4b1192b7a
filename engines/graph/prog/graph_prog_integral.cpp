// The Graph commands of programs that draw one expression with a result: Graph ∫ (the integral
// of an expression between two bounds, shaded) and Graph Y=P(, Q(, R( (the standard normal
// density with the area of the probability shaded), and the normal density curve they share
// with DrawDistNorm (see graph_prog_internal.h).
#include <cstring>
#include <utility>

#include "base/system_state.h"
#include "engines/graph/engine/graph_integral.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "number/number_functions.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "value/value.h"

namespace {

constexpr uint16_t TYPE_INTEGRAL = 269;
constexpr uint32_t FLAGS_INTEGRAL = 365;
constexpr uint8_t TOKEN_PROB_P = 0xFB;
constexpr uint8_t TOKEN_PROB_Q = 0xFC;
constexpr uint8_t TOKEN_PROB_R = 0xFD;
constexpr int PRESET_PROBABILITY = 371;
// Entry flags of P(, Q(, R(: bits 0x30 tell the shading which side of the bounds it covers
// (graph_func_domain_check, graph_table_prep.h).
constexpr uint32_t FLAGS_PROB[3] = {4420, 4452, 4436};
constexpr uint8_t GRAPH_EVAL_RUNNING = 0x01;
constexpr uint8_t GRAPH_EVAL_CLEARED = 0x1F;

// Bit 0 of the graph evaluation flags while an argument of a graph is evaluated, so that the
// statistics commands in it store nothing; bits 0..4 cleared afterwards on every path.
struct GraphArgumentEval {
    GraphArgumentEval() { system_state.graph_eval_mode |= GRAPH_EVAL_RUNNING; }
    ~GraphArgumentEval() {
        system_state.graph_eval_mode &= static_cast<uint8_t>(~GRAPH_EVAL_CLEARED);
    }
    GraphArgumentEval(const GraphArgumentEval&) = delete;
    GraphArgumentEval& operator=(const GraphArgumentEval&) = delete;
};

}  // namespace

int graph_normal_pdf_point(const BcdNumber& x, BcdNumber& y, GraphContext& /*ctx*/, int /*n*/) {
    static const BcdNumber scale = gnum_text("0.398942280401432");
    const BcdNumber half_square = gnum_div(gnum_mul(x, x), gnum_int(2));
    BcdWorkNumber w{};
    number_to_work_a(gnum_negate(half_square), w);
    const uint16_t code = number_exp(w);
    if (code != 0) {
        y = gnum_error(code);
        return code;
    }
    BcdNumber e{};
    number_from_work(w, e);
    y = gnum_mul(scale, e);
    return number_is_error(y) ? gnum_error_code(y) : 0;
}

int graph_prog_integral_command(const GraphProfile& profile, const uint8_t*& cursor, uint8_t* token,
                                uint8_t style, uint8_t colour, CalcValue& result) {
    const uint8_t* f = cursor;
    const uint8_t* p = cursor;
    uint16_t lists = 0;
    int code = graph_expr_scan(lists, p, 0, profile.program_screen);
    if (code != 0) return graph_prog_fail(result, code);
    if (lists != 0) return graph_prog_fail(result, CALC_ERR_INVALID_GRAPH_TYPE);
    if (p == f || p[-1] != TOK_COMMA) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    // The recorded text is the expression alone: the bounds are no part of the graph.
    uint8_t text[GFUNC_TEXT_MAX] = {};
    const size_t length = static_cast<size_t>(p - 1 - f);
    if (length == 0 || length + 2 > sizeof text) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    std::memcpy(text, f, length);
    cursor = p;
    tok_next(cursor, token);
    BcdNumber bounds[2] = {};
    code = graph_eval_xy_args(cursor, token, bounds);
    if (code != 0) return graph_prog_fail(result, code);
    if (gnum_lt(bounds[1], bounds[0])) std::swap(bounds[0], bounds[1]);
    BcdNumber tol{};  // 0: the integration's own default
    if (token[0] == TOK_COMMA) {
        tok_next(cursor, token);
        code = graph_prog_real_arg(cursor, token, tol);
        if (code != 0) return graph_prog_fail(result, code);
        if (!gnum_gt(tol, BcdNumber{})) return graph_prog_fail(result, CALC_ERR_DOMAIN);
    }
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);

    GraphProgGraph graph{};
    graph.text = text;
    graph.type = TYPE_INTEGRAL;
    graph.flags = FLAGS_INTEGRAL;
    graph.style = style;
    graph.colour = colour;
    graph.bounds[0] = bounds[0];
    graph.bounds[1] = bounds[1];
    graph.profile = &profile;
    code = graph_prog_graph_draw(graph);
    if (code != 0) return graph_prog_fail(result, code);
    BcdNumber value{};
    code = graph_integrate_expr(f, bounds[0], bounds[1], tol, value);
    if (code != 0) return graph_prog_fail_recorded(result, code);
    if (graph_comobcd_write(value, 0) != 0 || graph_comobcd_write(bounds[0], 1) != 0 ||
        graph_comobcd_write(bounds[1], 2) != 0 ||
        graph_grpmode_write(GRAPH_PROG_MODE_INTEGRAL) != 0) {
        return graph_prog_fail_recorded(result, CALC_ERR_MEMORY);
    }
    return 1;
}

int graph_prog_probability_command(const GraphProfile& profile, const uint8_t*& cursor,
                                   uint8_t* token, uint8_t style, uint8_t colour,
                                   CalcValue& result) {
    const uint8_t which = cursor[0];
    if (which != TOKEN_PROB_P && which != TOKEN_PROB_Q && which != TOKEN_PROB_R) return -1;
    // The form is P(t) (a closing bracket optional) and nothing else; any other text after
    // Graph Y= is an expression of X.
    const uint8_t* arg = cursor + 1;
    uint8_t arg_token[TOKEN_BUFFER_SIZE] = {};
    tok_first(arg, arg_token);
    if (tok_is_statement_end(arg_token) != 0) return -1;
    BcdNumber t{};
    int code = 0;
    {
        const GraphArgumentEval running;
        code = graph_prog_real_arg(arg, arg_token, t);
    }
    if (arg_token[0] == TOK_CLOSE) tok_next(arg, arg_token);
    if (tok_is_statement_end(arg_token) == 0) return -1;
    if (code != 0) return graph_prog_fail(result, code);
    const int kind = which - TOKEN_PROB_P;
    GraphProgGraph graph{};
    graph.text = cursor;
    graph.type = GRAPH_PROG_DENSITY_TYPE;
    graph.flags = FLAGS_PROB[kind];
    graph.style = style;
    graph.colour = colour;
    graph.native.of_x = graph_normal_pdf_point;
    // The drawers shade P( from the left edge, R( from the first bound and Q( from the lower
    // bound, each up to the second bound: t for P(, beyond every view for R(, 0 or t for Q(.
    const BcdNumber zero{};
    if (which == TOKEN_PROB_P) {
        graph.bounds[0] = graph.bounds[1] = t;
    } else if (which == TOKEN_PROB_R) {
        graph.bounds[0] = t;
        graph.bounds[1] = gnum_highest();
    } else {
        graph.bounds[0] = gnum_is_negative(t) ? t : zero;
        graph.bounds[1] = gnum_is_negative(t) ? zero : t;
    }
    code = graph_prog_apply_preset(PRESET_PROBABILITY);
    if (code != 0) return graph_prog_fail(result, code);
    graph.profile = &profile;
    code = graph_prog_graph_draw(graph);
    if (code != 0) return graph_prog_fail(result, code);
    // The probability itself: the whole expression once more.
    const uint8_t* whole = cursor;
    uint8_t whole_token[TOKEN_BUFFER_SIZE] = {};
    tok_first(whole, whole_token);
    BcdNumber probability{};
    code = graph_prog_real_arg(whole, whole_token, probability);
    if (code != 0) return graph_prog_fail_recorded(result, code);
    if (graph_comobcd_write(probability, 0) != 0 ||
        graph_grpmode_write(static_cast<uint8_t>(GRAPH_PROG_MODE_PROB_FIRST + kind)) != 0) {
        return graph_prog_fail_recorded(result, CALC_ERR_MEMORY);
    }
    tok_skip_to_statement_end(cursor, token);
    return 1;
}
