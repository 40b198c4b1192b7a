// Graph functions at a point, their derivatives and the T/θ range tests.
#include "engines/graph/engine/graph_eval.h"

#include <cstring>
#include <initializer_list>

#include "base/busy.h"
#include "base/calc_string.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_prepared.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/eval_core.h"
#include "eval/eval_lists.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph_items.h"
#include "storage/matrix_items.h"
#include "value/value.h"

namespace {

constexpr uint8_t VAR_X = 'X';
constexpr uint8_t VAR_Y = 'Y';
constexpr uint8_t VAR_T = 'T';
constexpr uint8_t VAR_THETA = ALPHA_CODE_THETA;
constexpr uint8_t VAR_R = ALPHA_CODE_R;

// Bits of setup byte 74 that the graph engine sets: the variable of the evaluation, and list
// elements allowed. Bit 5 is the evaluator's report of a time-out.
constexpr uint8_t EVAL_BIT_X = 0x01;
constexpr uint8_t EVAL_BIT_Y = 0x02;
constexpr uint8_t EVAL_BIT_THETA = 0x04;
constexpr uint8_t EVAL_BIT_T = 0x08;
// The mask covers the variable and list bits but not 0x20, so clearing the engine's bits after an
// evaluation leaves a reported time-out in place for graph_expr_eval to read.
constexpr uint8_t EVAL_BITS_ENGINE = 0x1F;
constexpr uint8_t EVAL_BIT_TIME_OUT = 0x20;

// Complex results are let through the evaluator, so graph_expr_eval can turn them into a Non-Real
// error value for the one point instead of a failure of the evaluation.
constexpr uint32_t OPTIONS = EVAL_FLAG_SCALAR | EVAL_FLAG_LIST | EVAL_FLAG_COMPLEX;
constexpr uint32_t OPTIONS_TWICE =
    EVAL_FLAG_TO_DECIMAL | EVAL_FLAG_TYPE_IS_SYNTAX | EVAL_FLAG_SCALAR;

// Step digits of the central difference.
constexpr int STEP_DIGITS = 8;
// The step is 10^(exponent - digits), so fewer digits mean a larger step: 3 instead of 8 makes h
// 10^5 times as large, which keeps the difference of two inexact results from being mostly noise.
constexpr int STEP_DIGITS_ROUGH = 3;
constexpr uint16_t TOKEN_INTEGRAL = 0x8D;
constexpr uint16_t TOKEN_DERIVATIVE = 0x7F26;
constexpr uint16_t FIN_FIRST = 0xF9A2;
constexpr uint16_t FIN_LAST = 0xF9AF;

void store_var(uint8_t code, const BcdNumber& v) {
    graph_var_store(code, v);
}

BcdNumber read_var(uint8_t code) {
    CalcValue value{};
    // A code without a slot leaves the value zero, which reads as 0.
    (void)mcs_alpha_fetch(value, code);
    return value_real_part(value);
}

// Bits 8 to 15 of a mode are the index into by_variable: 0x0200 gives the θ bit. The bracketed
// mode is compared as a whole before that, and an index above 4 falls back to X.
uint8_t mode_bits(int mode) {
    if (mode == GRAPH_EVAL_BRACKETED) return EVAL_BIT_Y;
    static constexpr uint8_t by_variable[5] = {EVAL_BIT_X, EVAL_BIT_Y, EVAL_BIT_THETA, EVAL_BIT_T,
                                               EVAL_BIT_T};
    const int variable = (mode >> 8) & 0xFF;
    const uint8_t bits = variable < 5 ? by_variable[variable] : EVAL_BIT_X;
    return (mode & GRAPH_EVAL_LIST) != 0 ? static_cast<uint8_t>(bits | EVAL_STATE_LIST_ELEMENT_MODE)
                                         : bits;
}

// Decides whether the token that ended an expression may stand there. End of text and a comma pass
// in each mode; a parameter value may also end at ']', and variable index 3 at the separator
// between the two parts of a parametric text. Other tokens make graph_expr_eval answer a syntax
// error.
bool stop_allowed(uint16_t stop, int mode) {
    if (stop == TOK_END || stop == TOK_COMMA) return true;
    if (mode == GRAPH_EVAL_BRACKETED) return stop == ']';
    const int variable = (mode >> 8) & 0xFF;
    return variable == 3 && stop == GFUNC_PARAM_SEPARATOR;
}

int angle_unit(const GraphContext& ctx) {
    return ctx.mode & GRAPH_MODE_ANGLE_MASK;
}

const GraphFuncEntry& entry_of(const GraphContext& ctx, int n) {
    return ctx.funcs->entries[n];
}

// Evaluates a text of entry n with the mode: the list element, and with full the parameter of a
// parameter list, are taken as the entry asks.
int evaluate_text(GraphContext& ctx, int n, const uint8_t* text, int mode, int element, bool full,
                  BcdNumber& out) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    const uint8_t* cursor = text;
    // The text reads expression, then '[', a letter, '=' and the values. This branch evaluates the
    // chosen value and stores it in the letter's variable before the expression itself is
    // evaluated. Without full it is skipped, and the expression uses whatever the variable holds,
    // so a full evaluation of the same element has to come first.
    if (full && (e.flags & GRAPH_F_MULTI) != 0) {
        uint16_t length = 0;
        const uint8_t* at = text;
        const bool statement_ends = graph_profile(ctx).program_screen;
        int code = graph_expr_scan(length, at, 0, statement_ends);
        if (code != 0) return code;
        at += 3;  // '[', the letter, '='
        // Each scan steps over one value. For element 3 the loop runs twice, which leaves the
        // position at the third value; element 1 needs no step.
        for (int k = 1; k < element && code == 0; ++k) {
            code = graph_expr_scan(length, at, 0, statement_ends);
        }
        if (code != 0) return code;
        CalcValue value{};
        code = graph_expr_eval(value, at, GRAPH_EVAL_BRACKETED);
        if (code != 0) {
            out = value_real_part(value);
            return code;
        }
        // In an entry with a parameter list, domain_state holds the code of the parameter's
        // letter. The alias code of X is mapped to 'X', so the value lands in the variable that
        // the expression reads.
        const uint8_t variable = e.domain_state == ALPHA_CODE_X_ALIAS ? VAR_X : e.domain_state;
        store_var(variable, value_real_part(value));
    }
    CalcValue value{};
    if ((e.flags & GRAPH_F_LIST) != 0) {
        // The index has to be set before the evaluation, which may then answer the element alone
        // or a whole list. graph_list_element below accepts both and frees a list, and it runs on
        // a failure code too.
        eval_list_element_index = static_cast<uint16_t>(element);
        const int code = graph_expr_eval(value, cursor, mode | GRAPH_EVAL_LIST);
        graph_list_element(out, element, value);
        return code;
    }
    const int code = graph_expr_eval(value, cursor, mode);
    out = value_real_part(value);
    return code;
}

// Evaluates an entry that has one independent variable. The input goes into X for a function of X
// and into Y otherwise, and the result into the other variable, so both describe the same point
// afterwards. Callers must look at the code and at out: a soft error comes back as code 0 with an
// error value in out.
int eval_of_x(const BcdNumber& x, BcdNumber& out, GraphContext& ctx, int n, int element, bool full,
              const uint8_t* text) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    const bool of_x = (e.flags & GRAPH_F_OF_X) != 0;
    int mode = of_x ? GRAPH_EVAL_Y : GRAPH_EVAL_X;
    store_var(of_x ? VAR_X : VAR_Y, x);
    if ((e.flags & GRAPH_F_NATIVE) != 0) {
        // Break is polled before each native call, and AC then ends the evaluation with the Break
        // code and an error value in out.
        if (busy_tick_check_break() != 0) {
            out = gnum_error(CALC_ERR_BREAK);
            return CALC_ERR_BREAK;
        }
        const auto routine = ctx.funcs->native[e.expr].of_x;
        if (routine == nullptr) {
            out = gnum_error(CALC_ERR_SYSTEM);
            return CALC_ERR_SYSTEM;
        }
        // The routine's answer is returned as it is; the result of a native curve is not stored
        // into X or Y by this function.
        return routine(x, out, ctx, n);
    }
    // An X= entry with the r bit is the inverse of a Y= graph: its expression is in X, so the y
    // of the row goes into X (in the quick form of the row loops too).
    const bool inverse =
        (e.flags & (GRAPH_F_OF_Y | GRAPH_F_POLAR)) == (GRAPH_F_OF_Y | GRAPH_F_POLAR);
    if ((full || inverse) && (e.flags & GRAPH_F_POLAR) != 0) {
        store_var(VAR_X, x);
        mode = GRAPH_EVAL_Y;
    }
    const int code = evaluate_text(ctx, n, text, mode, element, full, out);
    // For an inverse entry this replaces the input that was put into X above, while Y still holds
    // the row. An error value is skipped by the store, so the variable then keeps its earlier
    // content.
    store_var(of_x ? VAR_Y : VAR_X, out);
    return code;
}

// x, y (and r) of a parametric or polar entry at t; every output the error value on failure.
int eval_of_t(const BcdNumber& t, BcdNumber& x, BcdNumber& y, BcdNumber& r, GraphContext& ctx,
              int n, int element, bool full) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    const bool parametric = (e.flags & GRAPH_F_PARAM_T) != 0;
    const bool polar = (e.flags & GRAPH_F_POLAR) != 0;
    store_var(parametric ? VAR_T : VAR_THETA, t);
    int code = 0;
    if ((e.flags & GRAPH_F_NATIVE) != 0) {
        if (busy_tick_check_break() != 0) {
            x = y = r = gnum_error(CALC_ERR_BREAK);
            return CALC_ERR_BREAK;
        }
        const GraphNativeCurve& routine = ctx.funcs->native[e.expr];
        // A parametric curve supplies x and y through of_t. A polar one supplies r through of_x,
        // called with θ, and its x and y come from the conversion further down.
        if (parametric && routine.of_t != nullptr) {
            code = routine.of_t(t, x, y, ctx, n);
        } else if (!parametric && routine.of_x != nullptr) {
            code = routine.of_x(t, r, ctx, n);
        } else {
            code = CALC_ERR_SYSTEM;
            r = gnum_error(CALC_ERR_SYSTEM);
        }
    } else if (parametric) {
        const uint8_t* text = graph_entry_text(ctx, n);
        const uint8_t* cursor = text;
        if (full && (e.flags & GRAPH_F_MULTI) != 0) {
            // The parameter is stored by the first part's evaluation of the whole text.
            BcdNumber ignored{};
            code = evaluate_text(ctx, n, text, GRAPH_EVAL_PARAM_1, element, true, ignored);
            if (code != 0) {
                x = y = r = ignored;
                return code;
            }
        }
        CalcValue first{};
        const bool list = (e.flags & GRAPH_F_LIST) != 0;
        if (list) eval_list_element_index = static_cast<uint16_t>(element);
        // The evaluation moves cursor past the first part, so the second call below continues with
        // the y part. That is why the two calls share one cursor and cannot change places.
        code = graph_expr_eval(first, cursor, GRAPH_EVAL_PARAM_1 | (list ? GRAPH_EVAL_LIST : 0));
        const int first_length = graph_list_element(x, element, first);
        if (code == 0 && !number_is_error(x)) {
            CalcValue second{};
            const int second_mode =
                (e.flags & GRAPH_F_BRACKET_2ND) != 0 ? GRAPH_EVAL_PARAM_2 : GRAPH_EVAL_PARAM_1;
            // The element index is set again, so that the second part does not depend on what the
            // evaluation of the first left there.
            if (list) eval_list_element_index = static_cast<uint16_t>(element);
            code = graph_expr_eval(second, cursor, second_mode | (list ? GRAPH_EVAL_LIST : 0));
            const int second_length = graph_list_element(y, element, second);
            // A length of 0 means the part gave no list. Lists of 3 and 4 elements are a dimension
            // error, while a list of 3 beside a plain number is accepted. The code stays 0, so the
            // error travels in y alone until the common check below.
            if (code == 0 && list && first_length != 0 && second_length != 0 &&
                first_length != second_length) {
                y = gnum_error(CALC_ERR_DIMENSION);
            }
        } else {
            // The second part is not evaluated after a failure of the first. Copying x gives y a
            // defined content, including the error value if there is one.
            y = x;
        }
        // A parametric entry has no r. Zero keeps the failure check below, which looks at r first,
        // from finding an old error value there.
        r = BcdNumber{};
    } else {
        code = evaluate_text(ctx, n, graph_entry_text(ctx, n), GRAPH_EVAL_POLAR, element, full, r);
    }
    if (polar && code == 0 && !number_is_error(r)) {
        store_var(VAR_R, r);
        graph_polar_to_rect(x, y, r, t, angle_unit(ctx));
    }
    // The order matters for a polar entry: after a failed r the conversion did not run, so x and y
    // hold nothing from this call, and r has to be examined before them.
    const BcdNumber* failed = number_is_error(r)   ? &r
                              : number_is_error(x) ? &x
                              : number_is_error(y) ? &y
                                                   : nullptr;
    // One error is copied into all outputs, so a caller may test any of them. The code can still
    // be 0 here, which means that this point has no value but the graph may go on.
    if (code != 0 || failed != nullptr) {
        const BcdNumber error = failed != nullptr ? *failed : gnum_error(code);
        x = y = r = error;
        return code;
    }
    // X and Y change only after a complete success, so they do not end up holding half of a failed
    // point.
    store_var(VAR_X, x);
    store_var(VAR_Y, y);
    return 0;
}

// The central difference (g(v + h) - g(v - h)) / 2h of a function of one value.
template <typename G>
int central_difference(const BcdNumber& v, int digits, BcdNumber& out, G g) {
    BcdNumber h{};
    graph_deriv_step(v, digits, h);
    // A step that cannot be represented gives an error value with code 0, which readers of the
    // derivative treat like any other missing value.
    if (number_is_error(h)) {
        out = h;
        return 0;
    }
    BcdNumber high{};
    BcdNumber low{};
    int code = g(gnum_add(v, h), high);
    if (code == 0 && !number_is_error(high)) code = g(gnum_sub(v, h), low);
    if (code != 0 || number_is_error(high) || number_is_error(low)) {
        out = number_is_error(high) ? high : number_is_error(low) ? low : gnum_error(code);
        // A soft error on either side means that the derivative is undefined here: the error goes
        // into out and the answer is 0. A hard one, such as a syntax error, is passed on to stop
        // the caller.
        return graph_eval_code_is_soft(static_cast<uint16_t>(code)) ? 0 : code;
    }
    out = gnum_clean(gnum_div(gnum_sub(high, low), gnum_mul(gnum_int(2), h)));
    return 0;
}

// The same for a parametric or polar entry: dx/dt, dy/dt and dy/dx over one step.
int central_difference_t(GraphContext& ctx, int n, int element, const BcdNumber& t, BcdNumber& dx,
                         BcdNumber& dy, BcdNumber& slope) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    const bool native = (e.flags & GRAPH_F_NATIVE) != 0;
    const int digits =
        native || !graph_expr_is_rough(graph_entry_text(ctx, n)) ? STEP_DIGITS : STEP_DIGITS_ROUGH;
    BcdNumber h{};
    graph_deriv_step(t, digits, h);
    if (number_is_error(h)) {
        dx = dy = slope = h;
        return 0;
    }
    BcdNumber x1{}, y1{}, r1{}, x2{}, y2{}, r2{};
    // Both points use the quick form, so a parameter list is not evaluated here; the parameter
    // must already be in its variable from an earlier full evaluation of this element.
    int code = eval_of_t(gnum_add(t, h), x1, y1, r1, ctx, n, element, false);
    // Testing x1 is enough, because eval_of_t puts the same error into x, y and r when any part
    // fails.
    if (code == 0 && !number_is_error(x1))
        code = eval_of_t(gnum_sub(t, h), x2, y2, r2, ctx, n, element, false);
    if (code != 0 || number_is_error(x1) || number_is_error(x2)) {
        dx = dy = slope = number_is_error(x1) ? x1 : number_is_error(x2) ? x2 : gnum_error(code);
        return graph_eval_code_is_soft(static_cast<uint16_t>(code)) ? 0 : code;
    }
    const BcdNumber two_h = gnum_mul(gnum_int(2), h);
    const BcdNumber diff_x = gnum_sub(x1, x2);
    const BcdNumber diff_y = gnum_sub(y1, y2);
    dx = gnum_clean(gnum_div(diff_x, two_h));
    dy = gnum_clean(gnum_div(diff_y, two_h));
    // No change in x with a change in y is a vertical tangent, which gets the Undefined error
    // instead of a division by zero. Otherwise the slope is taken from the raw differences, since
    // 2h cancels out.
    if (gnum_is_zero(diff_x) && !gnum_is_zero(diff_y)) {
        slope = gnum_error(CALC_ERR_UNDEFINED);
    } else {
        slope = gnum_clean(gnum_div(diff_y, diff_x));
    }
    return 0;
}

}  // namespace

// Reads the listed variables on construction, and the destructor puts them back on every return
// path. There is room for six codes; further ones are dropped without a sign.
GraphVariablesKept::GraphVariablesKept(std::initializer_list<uint8_t> codes) {
    for (const uint8_t code : codes) {
        if (count_ == 6) break;
        codes_[count_] = code;
        values_[count_++] = read_var(code);
    }
}

GraphVariablesKept::~GraphVariablesKept() {
    // An error value is not stored back (store_var skips it): the variable keeps what it has.
    for (int i = 0; i < count_; ++i) store_var(codes_[i], values_[i]);
}

// Saves X, Y, r and θ for graph_xy_restore. T is not among them, so code that evaluates parametric
// graphs in between has to keep T itself.
void graph_xy_save(GraphXySaved& saved) {
    saved.x = read_var('X');
    saved.y = read_var('Y');
    saved.r = read_var(ALPHA_CODE_R);
    saved.theta = read_var(ALPHA_CODE_THETA);
}

void graph_xy_restore(const GraphXySaved& saved) {
    store_var('X', saved.x);
    store_var('Y', saved.y);
    store_var(ALPHA_CODE_R, saved.r);
    store_var(ALPHA_CODE_THETA, saved.theta);
}

// Separates errors that belong to one point from errors that end the work. For a soft code the
// evaluating functions answer 0 and leave the error value in the result, so the next point can
// follow. Codes not listed count as hard, including new ones.
bool graph_eval_code_is_soft(uint16_t code) {
    switch (code) {
        case CALC_OK:
        case CALC_ERR_MATH:
        case CALC_ERR_DOMAIN:
        case CALC_ERR_NON_REAL:
        case CALC_ERR_TIME_OUT:
        case CALC_ERR_NOT_INTEGER:
        case CALC_ERR_NOT_REAL_NUMBER:
        case CALC_ERR_INVALID_SETTING:
        case CALC_ERR_OUT_OF_RANGE:
        case CALC_ERR_WRONG_ARGUMENT_SIZE:
        case CALC_ERR_UNDEFINED:
            return true;
        default:
            return false;
    }
}

// Evaluates one expression at cursor and moves cursor on. The answer is 0 for a value or a soft
// error (out then holds the error value), otherwise the hard code. On success out may be a list,
// which the caller owns and has to release; graph_list_element does that.
int graph_expr_eval(CalcValue& out, const uint8_t*& cursor, int mode) {
    uint8_t& state = system_state.graph_eval_mode;
    const SetupOverride exact_off(&SystemState::exact_results, 0);
    state = static_cast<uint8_t>(state | mode_bits(mode));
    const bool bracket = (mode & ~GRAPH_EVAL_LIST) == GRAPH_EVAL_PARAM_2;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    out = CalcValue{};
    const int ok =
        graph_prepared_eval(token, cursor, out, OPTIONS | (bracket ? EVAL_FLAG_OPEN_BRACKET : 0));
    state = static_cast<uint8_t>(state & ~EVAL_BITS_ENGINE);

    if (ok != 0) {
        const int kind = value_kind(out);
        const bool list_allowed = mode != GRAPH_EVAL_BRACKETED && (mode & GRAPH_EVAL_LIST) != 0;
        if (kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) {
            uint16_t code = 0;
            // Without list mode a list or matrix is the wrong type for a point. With it, a list of
            // real numbers passes, but a matrix or a complex list is refused.
            if (!list_allowed) {
                code = CALC_ERR_INVALID_TYPE;
            } else if (kind == VALUE_KIND_MATRIX || value_is_complex(out) != 0) {
                code = CALC_ERR_COMPLEX_IN_LIST;
            }
            if (code != 0) {
                // The release has to come before the reset, because clearing out would lose the
                // reference to the stored data.
                eval_value_release(out);
                out = CalcValue{};
                value_set_error(out, code);
                return code;
            }
        }
        // A value was found, but the text goes on with something that does not belong there, such
        // as ']' after a plain expression. Matrices have been turned away above, so a list is all
        // that can need releasing here.
        if (!stop_allowed(tok_code(token), mode)) {
            if (kind == VALUE_KIND_LIST) eval_value_release(out);
            out = CalcValue{};
            value_set_error(out, CALC_ERR_SYNTAX);
            return CALC_ERR_SYNTAX;
        }
        // A complex result is an error of this point alone: the code stays 0 and the graph has a
        // gap here.
        if (kind == VALUE_KIND_NUMBER && value_is_complex(out) != 0) {
            out = CalcValue{};
            value_set_error(out, CALC_ERR_NON_REAL);
        }
        return 0;
    }
    const uint16_t code = value_error_code(out);
    // The report bit is cleared as soon as it is seen, so it cannot affect the next evaluation. A
    // time-out that came with the bit is returned as a hard code; without the bit it counts as
    // soft like the other point errors.
    if ((state & EVAL_BIT_TIME_OUT) != 0) {
        state = static_cast<uint8_t>(state & ~EVAL_BIT_TIME_OUT);
        if (code == CALC_ERR_TIME_OUT) return code;
    }
    return graph_eval_code_is_soft(code) ? 0 : code;
}

int graph_expr_eval_twice(CalcValue& out, const uint8_t*& cursor, uint16_t& state) {
    uint8_t& flags = system_state.graph_eval_mode;
    const uint8_t* start = cursor;
    const uint16_t saved_state = state;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    flags = static_cast<uint8_t>(flags | EVAL_BIT_X);
    int ok = eval_at_cursor_opts(token, cursor, out, 1, OPTIONS_TWICE);
    flags = static_cast<uint8_t>(flags & ~EVAL_BITS_ENGINE);
    if (ok == 0) return 0;
    // Both the cursor and the caller's state go back to their values on entry, so the second pass
    // reads the same text from the beginning and differs in the variable bit alone.
    cursor = start;
    state = saved_state;
    flags = static_cast<uint8_t>(flags | EVAL_BIT_Y);
    ok = eval_at_cursor_opts(token, cursor, out, 1, OPTIONS_TWICE);
    flags = static_cast<uint8_t>(flags & ~EVAL_BITS_ENGINE);
    return ok;
}

// Brings a result down to one number. A list gives its element, or a dimension error when it has
// no such element, and is released here, so value must not be used afterwards. The answer is the
// list's length, or 0 for anything else.
int graph_list_element(BcdNumber& out, int element, const CalcValue& value) {
    if (value_kind(value) != VALUE_KIND_LIST) {
        out = value_real_part(value);
        return 0;
    }
    const int length = value_ref(value).count;
    CalcValue picked{};
    out = eval_list_element(element, picked, value) != 0 ? value_real_part(picked)
                                                         : gnum_error(CALC_ERR_DIMENSION);
    CalcValue owned = value;
    eval_value_release(owned);
    return length;
}

// The full form also evaluates the element's parameter and leaves it in its variable. Call it at
// the first point of an element, and graph_func_eval_quick for the points after it.
int graph_func_eval_at(const BcdNumber& x, BcdNumber& out, GraphContext& ctx, int n, int element) {
    return eval_of_x(x, out, ctx, n, element, true, graph_entry_text(ctx, n));
}

int graph_func_eval_quick(const BcdNumber& x, BcdNumber& out, GraphContext& ctx, int n,
                          int element) {
    return eval_of_x(x, out, ctx, n, element, false, graph_entry_text(ctx, n));
}

int graph_func_eval_t_first(BcdNumber& y, BcdNumber& r, int element, const BcdNumber& t,
                            BcdNumber& x, GraphContext& ctx, int n) {
    return eval_of_t(t, x, y, r, ctx, n, element, true);
}

int graph_func_eval_t(const BcdNumber& t, BcdNumber& y, GraphContext& ctx, BcdNumber& x,
                      BcdNumber& r, int n, int element) {
    return eval_of_t(t, x, y, r, ctx, n, element, false);
}

// Stores θ alone: R, X and Y keep their values, unlike after graph_func_eval_t, which also
// converts the point to x and y.
int graph_func_eval_polar_r(const BcdNumber& theta, int n, GraphContext& ctx, BcdNumber& r,
                            int element) {
    store_var(VAR_THETA, theta);
    return evaluate_text(ctx, n, graph_entry_text(ctx, n), GRAPH_EVAL_POLAR, element, false, r);
}

// The angle is read in the given unit: r = 2 and θ = 90 in degrees give x = 0 and y = 2. r is read
// again after x has been written, so x must not be the same object as r.
void graph_polar_to_rect(BcdNumber& x, BcdNumber& y, const BcdNumber& r, const BcdNumber& theta,
                         int unit) {
    BcdNumber c{};
    BcdNumber s{};
    number_op_int(unit, c, NUMOP_COS, theta);
    number_op_int(unit, s, NUMOP_SIN, theta);
    x = gnum_clean(gnum_mul(r, c));
    y = gnum_clean(gnum_mul(r, s));
}

// Both limits count as inside. An entry's own domain takes the place of the view's range
// completely.
uint16_t graph_t_in_range(const GraphContext& ctx, const BcdNumber& t, int n) {
    const GraphFuncEntry& e = ctx.funcs->entries[n];
    if ((e.flags & GRAPH_F_DOMAIN) != 0) {
        const BcdNumber& start = ctx.funcs->numbers[e.bounds];
        const BcdNumber& end = ctx.funcs->numbers[e.bounds + 1];
        return gnum_lt(t, start) || gnum_lt(end, t) ? GRAPH_T_OUTSIDE : 0;
    }
    const GraphView& v = ctx.view;
    // With a negative pitch T runs downwards and the limits change places: tmin 6, tmax 0 and
    // pitch -0.1 are tested as 0 to 6.
    const bool rising = !gnum_is_negative(v.tpitch);
    const BcdNumber& low = rising ? v.tmin : v.tmax;
    const BcdNumber& high = rising ? v.tmax : v.tmin;
    return gnum_lt(t, low) || gnum_gt(t, high) ? GRAPH_T_OUTSIDE : 0;
}

// Like graph_t_in_range, but an entry's own domain is widened by half a pitch at both ends, so a
// sample that lies just beside a limit is still accepted: 1 to 2 with pitch 0.1 becomes 0.95 to
// 2.05.
uint16_t graph_t_in_domain(const BcdNumber& t, GraphContext& ctx, int n) {
    GraphFuncEntry& e = ctx.funcs->entries[n];
    constexpr uint8_t BOTH = 0x24;
    if ((e.flags & GRAPH_F_DOMAIN) == 0 || (e.domain_state & BOTH) == BOTH) {
        return graph_t_in_range(ctx, t, n);
    }
    const BcdNumber half = gnum_div(gnum_abs(ctx.view.tpitch), gnum_int(2));
    const BcdNumber start = gnum_sub(ctx.funcs->numbers[e.bounds], half);
    const BcdNumber end = gnum_add(ctx.funcs->numbers[e.bounds + 1], half);
    if (gnum_lt(t, start) || gnum_gt(t, end)) return GRAPH_T_OUTSIDE;
    // The first accepted value sets 0x04 when 0x20 is already set. From then on both bits are
    // present and the exact limits apply, so this test changes the entry and its answer depends on
    // earlier calls.
    if ((e.domain_state & 0x20) != 0) e.domain_state |= 0x04;
    return 0;
}

int graph_text_has_token(const uint8_t* text, uint16_t a, uint16_t b, uint16_t c) {
    for (const uint8_t* p = text; *p != 0;) {
        uint16_t code = *p;
        // A lead byte and its follower are compared as one code, so the second byte of a pair
        // cannot be mistaken for a token of its own. A lead byte right before the terminator is
        // taken singly, which keeps the scan from running past the end.
        if (str_is_lead_byte(*p) && p[1] != 0) {
            code = static_cast<uint16_t>(p[0] << 8 | p[1]);
            p += 2;
        } else {
            p += 1;
        }
        if (code == a || code == b || code == c) return 1;
    }
    return 0;
}

int graph_expr_is_rough(const uint8_t* text) {
    if (graph_text_has_token(text, TOKEN_INTEGRAL, TOKEN_INTEGRAL, TOKEN_INTEGRAL)) return 1;
    for (uint16_t code = FIN_FIRST; code <= FIN_LAST; ++code) {
        if (graph_text_has_token(text, code, code, code)) return 1;
    }
    return 0;
}

// The step follows the size of x: exponent 2 with 8 digits gives 10^-6, and zero counts as
// exponent 0, giving 10^-8. Steps below 10^-99 are a Math error, so with 8 digits an exponent of
// -91 still works and -92 does not.
void graph_deriv_step(const BcdNumber& x, int digits, BcdNumber& out) {
    const BcdNumber plain = gnum_decimal(x);
    const int32_t e = gnum_is_zero(plain) ? 0 : gnum_exponent(plain);
    const int32_t power = e - digits;
    if (e == -100 || power < -99) {
        out = gnum_error(CALC_ERR_MATH);
        return;
    }
    number_scale10_stored(out, gnum_int(1), static_cast<int16_t>(power));
}

// Differentiates the difference of two graphs, or graph i alone when pair.j is negative. One rough
// expression makes the step rough for both, because they are sampled at the same two points.
int graph_deriv_xy(const BcdNumber& x, GraphContext& ctx, BcdNumber& out,
                   const GraphDerivPair& pair) {
    const GraphVariablesKept kept{VAR_X, VAR_Y};
    const bool rough_i = graph_expr_is_rough(graph_entry_text(ctx, pair.i)) != 0;
    const bool rough_j = pair.j >= 0 && graph_expr_is_rough(graph_entry_text(ctx, pair.j)) != 0;
    const int digits = rough_i || rough_j ? STEP_DIGITS_ROUGH : STEP_DIGITS;
    return central_difference(x, digits, out, [&](const BcdNumber& at, BcdNumber& value) {
        BcdNumber fi{};
        int code = graph_func_eval_quick(at, fi, ctx, pair.i, pair.element_i);
        if (code != 0 || number_is_error(fi) || pair.j < 0) {
            value = fi;
            return code;
        }
        BcdNumber fj{};
        code = graph_func_eval_quick(at, fj, ctx, pair.j, pair.element_j);
        value = number_is_error(fj) ? fj : gnum_sub(fi, fj);
        return code;
    });
}

int graph_deriv_y(GraphReadout& rec, GraphContext& ctx, int n, int element) {
    GraphFuncEntry& e = ctx.funcs->entries[n];
    const bool of_y = (e.flags & GRAPH_F_OF_Y) != 0;
    const BcdNumber& at = of_y ? *rec.py : *rec.px;
    // The trial below stores its result like a graph value, so the derivative itself ends up in Y
    // (or X). Keeping both variables undoes that, and also the shifted inputs of the central
    // difference.
    const GraphVariablesKept kept{VAR_X, VAR_Y};
    constexpr uint32_t NO_EVALUATOR = 0xF200;
    if ((e.flags & NO_EVALUATOR) == 0) {
        // The evaluator's own d/dx( of the expression, when it takes it.
        uint8_t text[GRAPH_TEXT_SLOT + 2] = {};
        text[0] = TOKEN_DERIVATIVE >> 8;
        text[1] = TOKEN_DERIVATIVE & 0xFF;
        const uint8_t* source = graph_entry_text(ctx, n);
        const size_t length = std::strlen(reinterpret_cast<const char*>(source));
        // The limit leaves at least one of the zero bytes from the initialisation behind the
        // copied text as its terminator. A longer expression goes straight to the central
        // difference.
        if (length + 2 < sizeof text - 1) {
            std::memcpy(text + 2, source, length);
            BcdNumber value{};
            const int code = eval_of_x(at, value, ctx, n, element, false, text);
            // A syntax error (or an evaluator without d/dx) leaves it to the central difference.
            const uint16_t failure =
                code != 0 ? static_cast<uint16_t>(code) : gnum_error_code(value);
            // Any other failure, such as a Math error at this point, is the real answer and is
            // reported instead of being tried again numerically.
            if (failure != CALC_ERR_SYNTAX && failure != CALC_ERR_SYSTEM) {
                rec.d1 = value;
                return code;
            }
        }
    }
    const bool native = (e.flags & GRAPH_F_NATIVE) != 0;
    const int digits =
        native || !graph_expr_is_rough(graph_entry_text(ctx, n)) ? STEP_DIGITS : STEP_DIGITS_ROUGH;
    return central_difference(at, digits, rec.d1, [&](const BcdNumber& v, BcdNumber& value) {
        return graph_func_eval_quick(v, value, ctx, n, element);
    });
}

// Leaves dr/dθ in d2. It differentiates r alone, so no conversion to x and y takes place.
int graph_deriv_polar(GraphReadout& rec, GraphContext& ctx, int n, int element) {
    const GraphVariablesKept kept{VAR_THETA, VAR_R, VAR_X, VAR_Y};
    const int digits = (entry_of(ctx, n).flags & GRAPH_F_NATIVE) != 0 ||
                               !graph_expr_is_rough(graph_entry_text(ctx, n))
                           ? STEP_DIGITS
                           : STEP_DIGITS_ROUGH;
    return central_difference(*rec.pt, digits, rec.d2, [&](const BcdNumber& v, BcdNumber& r) {
        return graph_func_eval_polar_r(v, n, ctx, r, element);
    });
}

// Leaves dx/dt in d2 and dy/dx in d1; dy/dt is worked out too but dropped, and
// graph_deriv_param_yt delivers it in d3.
int graph_deriv_param_xt(GraphContext& ctx, GraphReadout& rec, int n, int element) {
    const GraphVariablesKept kept{VAR_T, VAR_THETA, VAR_R, VAR_X, VAR_Y};
    BcdNumber dy{};
    return central_difference_t(ctx, n, element, *rec.pt, rec.d2, dy, rec.d1);
}

int graph_deriv_param_yt(GraphContext& ctx, GraphReadout& rec, int n, int element) {
    const GraphVariablesKept kept{VAR_T, VAR_THETA, VAR_R, VAR_X, VAR_Y};
    BcdNumber dx{};
    return central_difference_t(ctx, n, element, *rec.pt, dx, rec.d3, rec.d1);
}

int graph_deriv_readout(GraphReadout& readout, GraphContext& ctx, int element, int index) {
    if ((readout.type & (GRAPH_F_OF_X | GRAPH_F_OF_Y)) != 0) {
        return graph_deriv_y(readout, ctx, index, element);
    }
    // This runs for polar graphs as well, with θ as the parameter, because it supplies dy/dx in
    // d1. The order matters: graph_deriv_polar afterwards replaces the dx/dθ in d2 with dr/dθ and
    // leaves d1 alone.
    int code = graph_deriv_param_xt(ctx, readout, index, element);
    if (code != 0) return code;
    if ((readout.type & GRAPH_F_PARAM_T) != 0) {
        return graph_deriv_param_yt(ctx, readout, index, element);
    }
    return graph_deriv_polar(readout, ctx, index, element);
}

int graph_deriv_readout_item(int index, GraphReadout& readout, GraphContext& ctx) {
    // The table is static and rebuilt on each call, so calls must not overlap.
    static GraphFuncTable item_table;
    const GraphFuncEntry& source = ctx.funcs->entries[index];
    // A native curve, or a graph of no function item, has nothing stored to read.
    uint8_t text[GFUNC_TEXT_MAX] = {};
    if ((source.flags & GRAPH_F_NATIVE) != 0 || source.number < 1 || source.number > GFUNC_COUNT ||
        gfunc_expr_copy(source.number, text) != 0 || text[0] == 0) {
        return graph_deriv_readout(readout, ctx, 1, index);
    }
    graph_func_table_clear(item_table);
    GraphFuncEntry& e = item_table.entries[0];
    e = source;
    e.flags &= ~GRAPH_F_PLAIN;
    e.form = static_cast<uint8_t>(e.form | GRAPH_FORM_TEMPORARY);
    // The copy gives up the source's point run, so the recorded points stay tied to the original
    // entry alone.
    e.run = GraphPointRun{};
    e.expr = 0;
    // A failure returns before ctx.funcs is switched, so the context still has its own table.
    if (graph_func_table_set_text(item_table, 0, text) != 0) return CALC_ERR_MEMORY;
    item_table.entries[1].style = GRAPH_STYLE_END;
    GraphFuncTable* const saved = ctx.funcs;
    // The derivative functions find their entry through the context, so the temporary table is put
    // in its place for this one call. No return may be added before the pointer is put back, or
    // the context would keep pointing at the temporary table.
    ctx.funcs = &item_table;
    const int code = graph_deriv_readout(readout, ctx, 1, 0);
    ctx.funcs = saved;
    return code;
}

// Reads the point of graph n from a row of the number table. Column 1 holds the variable, and each
// graph's block of columns follows in entry order; derivative columns widen the block from 1 to 2
// for a function of X, from 1 to 3 for a polar graph and from 2 to 5 for a parametric one.
void graph_table_point_read(BcdNumber& y, int n, int row, BcdNumber& x, GraphContext& ctx) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    const uint32_t flags = e.flags;
    const bool derivatives = (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0;
    const uint32_t k = static_cast<uint32_t>(n);
    // The real part of a cell; the error value of 16 outside the table, 77 without one.
    auto cell = [&](uint32_t column, BcdNumber& out) {
        CalcValue v{};
        const uint8_t read =
            item_matrix_read_element(ctx.table_matrix, v, static_cast<uint32_t>(row), column, 1);
        if (read == ITEM_MATRIX_OK) {
            out = value_real_part(v);
        } else {
            out = gnum_error(read == ITEM_MATRIX_OUTSIDE ? CALC_ERR_DOMAIN : CALC_ERR_NO_DATA);
        }
    };
    // This is what the caller gets for an entry whose flags fit none of the branches below.
    x = y = gnum_error(CALC_ERR_NO_DATA);
    if ((flags & GRAPH_F_GREATER) != 0 && (flags & GRAPH_F_OF_X) != 0) {
        cell(1, x);
        // For k = 2 the value is in column 6 with derivatives and in column 4 without.
        cell(derivatives ? 2 * k + 2 : k + 2, y);
    } else if ((flags & GRAPH_F_GREATER) != 0 && (flags & GRAPH_F_PARAM_T) == 0) {
        BcdNumber theta{};
        BcdNumber r{};
        cell(1, theta);
        cell(derivatives ? 3 * k + 2 : k + 2, r);
        if (number_is_error(theta) || number_is_error(r)) {
            x = y = number_is_error(theta) ? theta : r;
        } else {
            graph_polar_to_rect(x, y, r, theta, angle_unit(ctx));
        }
    } else if ((flags & GRAPH_F_GREATER) != 0) {
        cell(derivatives ? 5 * k + 2 : 2 * k + 2, x);
        cell(derivatives ? 5 * k + 3 : 2 * k + 3, y);
    } else if ((flags & GRAPH_F_BRACKET_2ND) != 0) {
        // Recursion tables; a phase plot's column selector names both of its columns. The
        // marks byte stays out of the selector: the term graphs drawn as marks have none.
        const uint32_t selector =
            static_cast<uint32_t>(e.shade_state) | static_cast<uint32_t>(e.domain_state) << 8;
        if (selector != 0) {
            int first = 0;
            int second = 0;
            recur_phase_columns(e.number, first, selector, second);
            cell(static_cast<uint32_t>(first), x);
            cell(static_cast<uint32_t>(second), y);
            store_var(VAR_X, x);
            store_var(VAR_Y, y);
            return;
        }
        cell(1, x);
        const bool second_column = e.var_kind >= 11 && e.var_kind <= 13;
        // For k = 1 the var_kind values 11 to 13 read column 5; the others read column 4 with
        // derivatives and column 3 without.
        cell(second_column ? 2 * k + 3 : (derivatives ? 2 * k + 2 : k + 2), y);
    } else {
        return;
    }
    store_var(VAR_X, x);
    store_var(VAR_Y, y);
}

// Fills a readout from the table instead of evaluating: the point comes from
// graph_table_point_read, then the parameter, r and the derivatives from the same row. Derivative
// fields are left as they were when the table has no such columns.
void graph_table_point_values(int index, GraphContext& ctx, GraphReadout& record, int32_t k) {
    graph_table_point_read(*record.py, index, k, *record.px, ctx);
    const uint32_t flags = entry_of(ctx, index).flags;
    if ((flags & GRAPH_F_GREATER) == 0) return;  // not a graph of the function table
    const bool derivatives = (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0;
    const uint32_t i = static_cast<uint32_t>(index);
    auto cell = [&](uint32_t column) {
        CalcValue v{};
        if (item_matrix_read_element(ctx.table_matrix, v, static_cast<uint32_t>(k), column, 1) !=
            ITEM_MATRIX_OK) {
            return gnum_error(CALC_ERR_NO_DATA);
        }
        return value_real_part(v);
    };
    if ((flags & GRAPH_F_OF_X) != 0) {
        if (derivatives) record.d1 = cell(2 * i + 3);
        return;
    }
    *record.pt = cell(1);
    if ((flags & GRAPH_F_PARAM_T) != 0) {
        store_var(VAR_T, *record.pt);
        if (derivatives) {
            // A parametric block is x, y, dx/dt, dy/dt, dy/dx. For i = 1 it covers columns 7 to
            // 11, and the derivatives are in 9, 10 and 11.
            record.d2 = cell(5 * i + 4);
            record.d3 = cell(5 * i + 5);
            record.d1 = cell(5 * i + 6);
        }
        return;
    }
    store_var(VAR_THETA, *record.pt);
    *record.pr = cell(derivatives ? 3 * i + 2 : i + 2);
    store_var(VAR_R, *record.pr);
    if (derivatives) {
        // A polar block is r, dr/dθ, dy/dx, so for i = 1 these two come from columns 6 and 7.
        record.d2 = cell(3 * i + 3);
        record.d1 = cell(3 * i + 4);
    }
}

void graph_var_store(uint8_t code, const BcdNumber& v) {
    // An error value leaves the variable as it was, so a gap in a graph does not put an error into
    // the user's variables. The evaluation and restore functions rely on this and store without
    // testing first.
    if (number_is_error(v)) return;
    CalcValue value{};
    // Only the bytes of the real number are filled; the rest of the value stays zero.
    std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
    // The graph variables all have alpha slots: the store has nothing that can fail.
    (void)mcs_alpha_store(value, code);
}
