// The calculus operands and their argument reading.
#include "eval/eval_calculus.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/calculus/derivative.h"
#include "eval/calculus/fmin_fmax.h"
#include "eval/calculus/integrate.h"
#include "eval/calculus/list_commands.h"
#include "eval/calculus/solve.h"
#include "eval/calculus/solve_n.h"
#include "eval/eval_literals.h"
#include "eval/eval_syntax.h"
#include "eval/eval_variables.h"
#include "eval/token_cursor.h"
#include "statlib/dist_discrete_inv.h"
#include "storage/alpha.h"
#include "value/alpha_read.h"
#include "value/value_apply_binary.h"

namespace {

// Used for bounds, start values, tolerances and the pass count; POINT_FLAGS is the same set
// without the bit 0x800000 and goes with the point of a derivative and the three arguments of
// Seq(.
constexpr uint32_t BOUND_FLAGS = 0x810004;
constexpr uint32_t POINT_FLAGS = 0x10004;
constexpr uint8_t TOKEN_EQUALS = 0x3D;
constexpr uint8_t GRAPH_FAILED_BIT = 0x20;
constexpr uint8_t GRAPH_MODE_CLEAR_BIT = 0x80;
constexpr int32_t FMIN_PASSES_DEFAULT = 4;
constexpr int32_t FMIN_PASSES_MAX = 9;
// SolveN('s work text: at most 255 bytes of expression and its end.
constexpr size_t SOLVEN_TEXT = 256;
constexpr uint8_t TOKEN_FMIN = 0x2A;

// Where the expression starts and what follows the whole call.
struct CallPlace {
    // A cursor stands behind the token held in the buffer, so a place in the text is a cursor and
    // a token copy together; restoring one without the other would skip or repeat a token.
    const uint8_t* expr_cursor;
    uint8_t expr_token[TOKEN_BUFFER_SIZE];
    const uint8_t* after_cursor;
    uint8_t after_token[TOKEN_BUFFER_SIZE];
};

// Looks at the byte ahead without moving the cursor, so it has to be asked before the first
// tok_next of the call. In Base-N mode the byte 0x1A does not open a template.
bool is_structure_open(const uint8_t* cursor) {
    return *cursor == TOK_STRUCT_OPEN && tok_basen_mode() == 0;
}

// Compares the whole 16-bit code, so a two-byte token cannot match a one-byte one by its trail
// byte: Conv, 0x7F57, is not taken for W, 0x57.
bool is_token(const uint8_t* token, uint8_t b) {
    return tok_code(token) == b;
}

// The separator of the form: ',' for the linear form, 0x1C for the template.
bool at_separator(const uint8_t* token, bool structure) {
    return is_token(token, structure ? TOK_STRUCT_SEP : TOK_COMMA);
}

// A worker or argument may fail without leaving an error value; code 0 then becomes a Syntax
// ERROR, so the operand does not report a failure with no code.
int fail_value(EvalOperand& operand, const CalcValue& failed) {
    const uint8_t code = value_error_code(failed);
    return eval_fail(operand, code != 0 ? code : static_cast<uint16_t>(CALC_ERR_SYNTAX));
}

// The next argument, evaluated on the caller's context.
int read_arg(const uint8_t*& cursor, uint8_t* token, EvalContext& context, CalcValue& out,
             uint32_t flags) {
    // On entry the buffer still holds the separator in front of the argument, and this step
    // replaces it with the argument's first token. After a success the buffer holds the token
    // behind the argument, which the callers test next.
    tok_next(cursor, token);
    return eval_to_value(token, context, out, flags, cursor);
}

// The expression's first token loaded (past a template's 0x1A) and the expression stepped over.
int step_over_expression(const uint8_t*& cursor, uint8_t* token, bool structure, int mode,
                         int end_may_close, CallPlace& place) {
    // In a template the first step loads the 0x1A and the second the expression's first token; in
    // the linear form the cursor already stands at the expression and one step is enough.
    if (structure) tok_next(cursor, token);
    tok_next(cursor, token);
    // Saved before the check moves the cursor on. The arguments stand behind the expression in the
    // text but are needed first, so the expression is checked now and handed to the worker later
    // from this place.
    place.expr_cursor = cursor;
    std::memcpy(place.expr_token, token, TOKEN_BUFFER_SIZE);
    if (structure) return eval_check_template_arg(cursor, token, mode);
    return eval_skip_checked_expr(cursor, token, mode, end_may_close);
}

// Puts the cursor on the expression for the worker, remembering what follows the call.
void to_expression(const uint8_t*& cursor, uint8_t* token, CallPlace& place) {
    // Must run after the last argument is read, because the present cursor and token become the
    // place where the evaluator goes on once the worker is done.
    place.after_cursor = cursor;
    std::memcpy(place.after_token, token, TOKEN_BUFFER_SIZE);
    cursor = place.expr_cursor;
    std::memcpy(token, place.expr_token, TOKEN_BUFFER_SIZE);
}

// Behind the call: a closing ')' or 0x1B is stepped over, anything else stays in the buffer.
void behind_call(const uint8_t*& cursor, uint8_t* token, const CallPlace& place) {
    // The worker may leave the cursor anywhere in the expression, so its position is dropped and
    // the one saved by to_expression is used.
    cursor = place.after_cursor;
    std::memcpy(token, place.after_token, TOKEN_BUFFER_SIZE);
    if (is_token(token, TOK_CLOSE) ||
        (is_token(token, TOK_STRUCT_CLOSE) && tok_basen_mode() == 0)) {
        tok_next(cursor, token);
    }
}

// X as it was before the worker ran.
struct SavedX {
    CalcValue value{};
    // X always has a slot.
    SavedX() { (void)item_alpha_get(CALC_VARIABLE_X, value); }
    // Not a destructor: each user has to call it after the worker and before looking at the
    // worker's answer, so that X also comes back after a failure. An X that could not be read is
    // not written back.
    void restore() const {
        if (value_error_code(value) == 0) (void)mcs_alpha_store(value, CALC_VARIABLE_X);
    }
};

void set_value(EvalOperand& operand, const CalcValue& v) {
    // Clearing first drops the tag and slots of the former operand; the copy below covers just the
    // bytes of a value, and old derivative slots must not remain behind it.
    operand = EvalOperand{};
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
}

bool solve_marker_pending(const OperatorString& ops) {
    // Searches from the top of the operator string downwards for the byte 0x28 directly followed
    // by 0x7F. Stopping at i = 1 keeps i - 1 inside the string, and a string of fewer than two
    // bytes gives false.
    for (int i = ops.length - 1; i >= 1; --i) {
        if (ops.tokens[i] == 0x7F && ops.tokens[i - 1] == 0x28) return true;
    }
    return false;
}

// An alpha variable of Σ(, Seq( and SolveN(: A-Z, the X token, r or θ; 0 for anything else.
uint8_t variable_code(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c);
    // The X token has its own code in the text and is translated to the code of the variable
    // store; letters, r and θ pass through unchanged.
    if (c == 0x90) return CALC_VARIABLE_X;
    if (c == ALPHA_CODE_R || c == ALPHA_CODE_THETA) return static_cast<uint8_t>(c);
    return 0;
}

// Common body of both derivatives. The linear form may stop after the expression, after the point
// or after a tolerance; the template needs the point and its closing 0x1B. The argument order
// picks the worker and changes nothing else.
int derivative(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
               uint32_t flags, int order) {
    const bool structure = is_structure_open(cursor);
    CallPlace place{};
    if (const int e = step_over_expression(cursor, token, structure, SYNTAX_GENERAL, 1, place)) {
        return eval_fail(operand, static_cast<uint16_t>(e));
    }
    CalcValue point{};
    // A template goes on to its point without a test here; in the linear form a missing comma
    // means that no point was given and the present value of X serves as the point.
    if (structure || is_token(token, TOK_COMMA)) {
        if (read_arg(cursor, token, context, point, POINT_FLAGS) == 0) {
            return fail_value(operand, point);
        }
        if (structure && !is_token(token, TOK_STRUCT_CLOSE)) {
            return eval_fail(operand, CALC_ERR_SYNTAX);
        }
        if (!structure && is_token(token, TOK_COMMA)) {
            CalcValue tolerance{};
            if (read_arg(cursor, token, context, tolerance, BOUND_FLAGS) == 0) {
                return fail_value(operand, tolerance);
            }
        }
    } else {
        // X always has a slot.
        (void)item_alpha_get(CALC_VARIABLE_X, point);
        // An X taken from the store has not gone through read_arg with its flags, so a complex
        // value is turned away here.
        if (value_is_complex(point) != 0) return eval_fail(operand, CALC_ERR_NOT_REAL_NUMBER);
    }
    to_expression(cursor, token, place);
    // Taken after the point has been evaluated, so that what comes back later is X as the worker
    // found it.
    const SavedX saved;
    BcdNumber out{};
    const int ok = order == 1
                       ? calc_cmd_derivative(cn_of(point), cursor, context, token, flags, out)
                       : calc_cmd_derivative2(cn_of(point), cursor, context, token, flags, out);
    saved.restore();
    // The worker can answer 0 without an error number in out; Ma ERROR then stands in for the
    // missing code.
    if (ok == 0)
        return eval_fail(
            operand, number_is_error(out) ? out.bytes[1] : static_cast<uint16_t>(CALC_ERR_MATH));
    behind_call(cursor, token, place);
    set_value(operand, cv_of(out));
    return 1;
}

// Start, end and step of Σ( and Seq( after the variable.
struct Range {
    CalcValue start{}, end{}, step{};
};

}  // namespace

// Reads expression, lower bound, upper bound and, in the linear form, an optional tolerance, then
// sends the worker back over the expression. Each syntax or argument error returns before X is
// saved, so those paths have nothing to restore.
int eval_op_integral(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                     EvalContext& context) {
    const bool structure = is_structure_open(cursor);
    CallPlace place{};
    if (const int e = step_over_expression(cursor, token, structure, SYNTAX_INTEGRAL, 0, place)) {
        return eval_fail(operand, static_cast<uint16_t>(e));
    }
    CalcValue a{}, b{};
    if (read_arg(cursor, token, context, a, BOUND_FLAGS) == 0) return fail_value(operand, a);
    if (!at_separator(token, structure)) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (read_arg(cursor, token, context, b, BOUND_FLAGS) == 0) return fail_value(operand, b);
    // Without a tolerance in the text the worker gets 0, or 1E-5 when the operator string holds
    // the marker pair that solve_marker_pending looks for. A given tolerance replaces either
    // value.
    BcdNumber tol = solve_marker_pending(context.operators) ? cn_from_text("1E-5") : cn_zero();
    if (structure) {
        if (!is_token(token, TOK_STRUCT_CLOSE)) return eval_fail(operand, CALC_ERR_SYNTAX);
    } else if (is_token(token, TOK_COMMA)) {
        CalcValue given{};
        if (read_arg(cursor, token, context, given, BOUND_FLAGS) == 0) {
            return fail_value(operand, given);
        }
        tol = cn_of(given);
        // Just the answer 1 passes, so a tolerance of 0 or below is a domain error. The default 0
        // above is set outside this branch and does not meet the test.
        if (cn_rel(tol, NUMOP_GT, cn_zero()) != 1) return eval_fail(operand, CALC_ERR_DOMAIN);
    }
    to_expression(cursor, token, place);
    const SavedX saved;
    CalcValue result{};
    // The worker takes the upper bound first and the lower bound third; both have the same type,
    // so the compiler would not notice a swap.
    const int ok = calc_integrate(cn_of(b), tol, cn_of(a), result, cursor, token, context);
    saved.restore();
    if (ok == 0) {
        uint8_t& graph = system_state.graph_eval_mode;
        // Marks the failure for a running graph, so a mode of 1 becomes 0x21. A mode of 0 is left
        // alone, since the bit would make it nonzero and look like a graph. Errors in the
        // arguments return earlier and do not set the bit.
        if (graph != 0) graph |= GRAPH_FAILED_BIT;
        return fail_value(operand, result);
    }
    behind_call(cursor, token, place);
    set_value(operand, result);
    return 1;
}

int eval_op_derivative(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context, uint32_t flags) {
    return derivative(operand, cursor, token, context, flags, 1);
}

int eval_op_derivative2(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context, uint32_t flags) {
    return derivative(operand, cursor, token, context, flags, 2);
}

// Reads expression, variable, start, end and, in the linear form, an optional step. The range is
// checked in full before the cursor goes back to the expression, so the worker gets integer bounds
// in order and a positive step.
int eval_op_sigma(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context) {
    const bool structure = is_structure_open(cursor);
    CallPlace place{};
    if (const int e = step_over_expression(cursor, token, structure, SYNTAX_GENERAL, 0, place)) {
        return eval_fail(operand, static_cast<uint16_t>(e));
    }
    // The buffer holds the separator behind the expression; this step loads the variable and the
    // one after it loads the next separator, which read_arg expects to find there.
    tok_next(cursor, token);
    const uint8_t variable = variable_code(token);
    if (variable == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (!at_separator(token, structure)) return eval_fail(operand, CALC_ERR_SYNTAX);
    Range r;
    // Set before the arguments are read because the template has no place for a step and the
    // linear form may omit it.
    r.step = cv_of(cn_from_int(1));
    if (read_arg(cursor, token, context, r.start, BOUND_FLAGS) == 0) {
        return fail_value(operand, r.start);
    }
    if (!at_separator(token, structure)) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (read_arg(cursor, token, context, r.end, BOUND_FLAGS) == 0) {
        return fail_value(operand, r.end);
    }
    if (structure) {
        if (!is_token(token, TOK_STRUCT_CLOSE)) return eval_fail(operand, CALC_ERR_SYNTAX);
    } else if (is_token(token, TOK_COMMA)) {
        if (read_arg(cursor, token, context, r.step, BOUND_FLAGS) == 0) {
            return fail_value(operand, r.step);
        }
    }
    // Both bounds must be of number class 3, otherwise the not-integer error results. The step is
    // not held to this and has just its sign tested below.
    if (eval_number_class(r.start) != 3 || eval_number_class(r.end) != 3) {
        return eval_fail(operand, CALC_ERR_NOT_INTEGER);
    }
    // Equal bounds pass: 5 to 5 is accepted, while 5 to 3 gives the argument error.
    if (cn_rel(cn_of(r.end), NUMOP_LT, cn_of(r.start)) == 1) {
        return eval_fail(operand, CALC_ERR_WRONG_ARGUMENT_SIZE);
    }
    if (cn_rel(cn_of(r.step), NUMOP_GT, cn_zero()) != 1) return eval_fail(operand, CALC_ERR_DOMAIN);
    to_expression(cursor, token, place);
    CalcValue result{};
    if (lstat_cmd_sigma(result, cursor, token, cn_of(r.start), cn_of(r.end), cn_of(r.step), context,
                        variable) == 0) {
        return fail_value(operand, result);
    }
    behind_call(cursor, token, place);
    set_value(operand, result);
    return 1;
}

// Has no template form, hence the fixed false. Unlike Σ(, the step is required, and start, end and
// step reach the worker without a check of order, sign or integer value here.
int eval_op_seq(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                EvalContext& context) {
    CallPlace place{};
    if (const int e = step_over_expression(cursor, token, false, SYNTAX_GENERAL, 0, place)) {
        return eval_fail(operand, static_cast<uint16_t>(e));
    }
    tok_next(cursor, token);
    const uint8_t variable = variable_code(token);
    if (variable == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    if (!is_token(token, TOK_COMMA)) return eval_fail(operand, CALC_ERR_SYNTAX);
    Range r;
    // Text order: the loop fills the parts in this sequence, and the worker call below picks them
    // by name in a different one.
    CalcValue* parts[] = {&r.start, &r.end, &r.step};
    for (int i = 0; i < 3; ++i) {
        if (read_arg(cursor, token, context, *parts[i], POINT_FLAGS) == 0) {
            return fail_value(operand, *parts[i]);
        }
        // Asks for a comma after start and end but not after the step, where the token is left for
        // behind_call.
        if (i < 2 && !is_token(token, TOK_COMMA)) return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    to_expression(cursor, token, place);
    CalcValue result{};
    if (lstat_cmd_seq(cursor, cn_of(r.step), result, cn_of(r.start), cn_of(r.end), token, context,
                      variable) == 0) {
        return fail_value(operand, result);
    }
    behind_call(cursor, token, place);
    set_value(operand, result);
    return 1;
}

int eval_op_fmin_fmax(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                      EvalContext& context) {
    // Must be read first, since stepping over the expression overwrites the buffer that holds the
    // command token. The flag is 0 for the trail byte 0x2A and 1 for the other command.
    const int flag = token[1] == TOKEN_FMIN ? 0 : 1;
    CallPlace place{};
    if (const int e = step_over_expression(cursor, token, false, SYNTAX_GENERAL, 0, place)) {
        return eval_fail(operand, static_cast<uint16_t>(e));
    }
    CalcValue a{}, b{};
    if (read_arg(cursor, token, context, a, BOUND_FLAGS) == 0) return fail_value(operand, a);
    if (!is_token(token, TOK_COMMA)) return eval_fail(operand, CALC_ERR_SYNTAX);
    if (read_arg(cursor, token, context, b, BOUND_FLAGS) == 0) return fail_value(operand, b);
    // The interval must have a width: bounds 2 and 2 fail just as 3 and 2 do.
    if (cn_rel(cn_of(b), NUMOP_GT, cn_of(a)) != 1) {
        return eval_fail(operand, CALC_ERR_WRONG_ARGUMENT_SIZE);
    }
    int32_t passes = FMIN_PASSES_DEFAULT;
    if (is_token(token, TOK_COMMA)) {
        CalcValue n{};
        if (read_arg(cursor, token, context, n, BOUND_FLAGS) == 0) return fail_value(operand, n);
        // Limits the optional count to FMIN_PASSES_MAX. On failure the error is taken from n, so n
        // must not be reused between the two calls.
        if (eval_arg_small_int(passes, n, FMIN_PASSES_MAX) == 0) return fail_value(operand, n);
    }
    to_expression(cursor, token, place);
    const SavedX saved;
    BcdNumber x{}, fx{};
    const int ok = calc_fmin_fmax(fx, cursor, cn_of(a), cn_of(b), cn_from_int(passes), x, token,
                                  context, flag);
    // Comes before the test of ok and before the list is built, so neither a failed search nor a
    // lack of memory leaves X changed.
    saved.restore();
    if (ok == 0) return eval_fail(operand, fx.bytes[1]);
    // The order is part of the result: the place x is element 1 and the function value fx is
    // element 2.
    const BcdNumber pair[2] = {x, fx};
    CalcValue list{};
    if (value_new_list(pair, 2, list) != 0) return eval_fail(operand, CALC_ERR_MEMORY);
    behind_call(cursor, token, place);
    set_value(operand, list);
    return 1;
}

// Reads expression, start value and optionally both bounds. X is the unknown and receives the
// start value; this function does not put the old X back, unlike the integral and the fMin(
// routine.
int eval_op_solve(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context) {
    CallPlace place{};
    if (const int e = step_over_expression(cursor, token, false, SYNTAX_SOLVE, 0, place)) {
        return eval_fail(operand, static_cast<uint16_t>(e));
    }
    CalcValue initial{};
    if (read_arg(cursor, token, context, initial, BOUND_FLAGS) == 0) {
        return fail_value(operand, initial);
    }
    // Without bounds the search range is the whole range given by these two numbers.
    BcdNumber lower = cn_from_text("-9.99999999999999E99");
    BcdNumber upper = cn_from_text("9.99999999999999E99");
    // Bounds come as a pair: a comma after the start value makes both necessary, and a lower bound
    // alone is a Syntax ERROR.
    if (is_token(token, TOK_COMMA)) {
        CalcValue lo{}, hi{};
        if (read_arg(cursor, token, context, lo, BOUND_FLAGS) == 0) return fail_value(operand, lo);
        if (!is_token(token, TOK_COMMA)) return eval_fail(operand, CALC_ERR_SYNTAX);
        if (read_arg(cursor, token, context, hi, BOUND_FLAGS) == 0) return fail_value(operand, hi);
        lower = cn_of(lo);
        upper = cn_of(hi);
    }
    // X is overwritten after all arguments have been evaluated, because a bound may itself use X
    // and must see its old value.
    to_expression(cursor, token, place);
    // X always has a slot.
    (void)mcs_alpha_store(initial, CALC_VARIABLE_X);
    CalcValue result{}, left{}, right{};
    const int ok =
        calc_solve(result, left, upper, lower, CALC_VARIABLE_X, right, cursor, token, &context, 1);
    if (ok == 0) {
        // Does not use fail_value, because a failure without a code is reported here as a time out
        // and not as a Syntax ERROR.
        const uint8_t code = value_error_code(result);
        return eval_fail(operand, code != 0 ? uint16_t{code} : uint16_t{CALC_ERR_TIME_OUT});
    }
    behind_call(cursor, token, place);
    set_value(operand, result);
    return 1;
}

namespace {

// The byte where the token in the buffer begins (the cursor stands behind it).
const uint8_t* token_start(const uint8_t* cursor, const uint8_t* token) {
    // The end token is not stepped over, so the cursor already marks its start. Otherwise the
    // token's length is taken off: with the cursor at offset 7, a comma began at 6 and a two-byte
    // token at 5.
    if (token[0] == TOK_END) return cursor;
    return cursor - (str_is_lead_byte(token[0]) ? 2 : 1);
}

// Steps over one side of SolveN('s equation, relations ending it.
int step_over_side(const uint8_t*& cursor, uint8_t* token) {
    // With this setting "=" ends the side and stays in the buffer, where the caller can tell an
    // equation from a plain expression.
    const SetupOverride relations(&SystemState::expression_flags,
                                  system_state.expression_flags | SETUP_RELATIONS_END_EXPR);
    int depth = 0;
    return eval_check_syntax(token, cursor, SYNTAX_SOLVE, 1, 0, depth);
}

bool append(uint8_t* text, size_t& length, const uint8_t* from, size_t count) {
    // One byte is kept for the end mark: at length 250, five more bytes fit and the 0 goes to
    // index 255, while six are refused and the text stays as it was.
    if (length + count > SOLVEN_TEXT - 1) return false;
    std::memcpy(text + length, from, count);
    length += count;
    text[length] = 0;
    return true;
}

bool token_in(const uint8_t* token, uint8_t lead, uint8_t first, uint8_t last) {
    return token[0] == lead && token[1] >= first && token[1] <= last;
}

struct SolveNHints {
    BcdNumber tolerance;
    bool trig = false;
    bool integer_scan = false;
};

// Chooses the search settings from the tokens in the text. It needs the closing 0 that append
// writes, since the walk runs until an expression end.
SolveNHints scan_hints(const uint8_t* text) {
    bool financial = false, discrete = false;
    SolveNHints h;
    const uint8_t* c = text;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(c, token);
    while (tok_is_expr_end(token) == 0) {
        if (token_in(token, 0xF9, 0xA2, 0xA6) || token_in(token, 0xF9, 0xAB, 0xAF))
            financial = true;
        if (token_in(token, 0xF9, 0x8C, 0x97)) discrete = true;
        // This range contains the one above it, so 0x8C to 0x97 set both hints, while 0x86 to 0x8B
        // ask for the integer scan and leave the tolerance alone.
        if (token_in(token, 0xF9, 0x86, 0x97)) h.integer_scan = true;
        tok_next(c, token);
    }
    h.trig = eval_expr_has_trig(text, 0);
    // The coarsest tolerance wins: a text with tokens of both kinds gets 1E-5, not 1E-7.
    h.tolerance = cn_from_text(financial ? "1E-5" : discrete ? "1E-7" : "1E-10");
    return h;
}

}  // namespace

// Works on a copy of the expression, so the cursor runs through the call once and neither
// CallPlace nor behind_call is needed. An equation is rewritten as a difference, whose zeros are
// the roots wanted.
int eval_op_solven(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context) {
    uint8_t text[SOLVEN_TEXT] = {};
    size_t length = 0;
    // The cursor stands behind the command token, so this is the first byte of the left side; it
    // must be noted before tok_next moves on.
    const uint8_t* left_begin = cursor;
    tok_next(cursor, token);
    if (const int e = step_over_side(cursor, token))
        return eval_fail(operand, static_cast<uint16_t>(e));
    // Start of the token that ended the side, so the comma, bracket or relation itself is not
    // copied.
    const uint8_t* left_end = token_start(cursor, token);
    if (tok_is_relation(token) != 0) {
        if (!is_token(token, TOKEN_EQUALS)) return eval_fail(operand, CALC_ERR_SYNTAX);
        const uint8_t* right_begin = cursor;
        tok_next(cursor, token);
        if (const int e = step_over_side(cursor, token)) {
            return eval_fail(operand, static_cast<uint16_t>(e));
        }
        // A second relation, as in A=B=C, cannot be turned into one difference.
        if (tok_is_relation(token) != 0) return eval_fail(operand, CALC_ERR_SYNTAX);
        const uint8_t* right_end = token_start(cursor, token);
        // ( left ) − ( right
        const uint8_t open[] = {TOK_OPEN};
        // The brackets keep each side whole: X=1-Y becomes (X)-(1-Y and not X-1-Y. The last
        // bracket stays open at the end of the text. These four bytes count towards the limit, so
        // the two sides may have 251 bytes together.
        const uint8_t middle[] = {TOK_CLOSE, TOK_MINUS, TOK_OPEN};
        if (!append(text, length, open, 1) ||
            !append(text, length, left_begin, static_cast<size_t>(left_end - left_begin)) ||
            !append(text, length, middle, sizeof middle) ||
            !append(text, length, right_begin, static_cast<size_t>(right_end - right_begin))) {
            return eval_fail(operand, CALC_ERR_MEMORY);
        }
    } else if (!append(text, length, left_begin, static_cast<size_t>(left_end - left_begin))) {
        return eval_fail(operand, CALC_ERR_MEMORY);
    }
    {
        // The assembled text is checked once more as a whole, with a cursor and buffer of its own,
        // so the caller's place behind the equation is kept.
        const uint8_t* check = text;
        uint8_t first[TOKEN_BUFFER_SIZE] = {};
        tok_first(check, first);
        int depth = 0;
        if (const int e = eval_check_syntax(first, check, SYNTAX_SOLVE, 1, 0, depth)) {
            return eval_fail(operand, static_cast<uint16_t>(e));
        }
    }
    uint8_t variable = CALC_VARIABLE_X;
    // The false marks a bound as not given, which tells it apart from a bound of 0.
    SolveNBound lower{cn_zero(), false}, upper{cn_zero(), false};
    // The optional arguments nest: a lower bound needs a variable before it, and an upper bound
    // needs a lower one.
    if (is_token(token, TOK_COMMA)) {
        tok_next(cursor, token);
        variable = variable_code(token);
        if (variable == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
        tok_next(cursor, token);
        CalcValue v{};
        if (is_token(token, TOK_COMMA)) {
            if (read_arg(cursor, token, context, v, BOUND_FLAGS) == 0)
                return fail_value(operand, v);
            lower = {cn_of(v), true};
            if (is_token(token, TOK_COMMA)) {
                if (read_arg(cursor, token, context, v, BOUND_FLAGS) == 0) {
                    return fail_value(operand, v);
                }
                upper = {cn_of(v), true};
            }
        }
    }
    // Either a closing bracket, which is stepped over, or the end of the expression must follow; a
    // further comma or other token is a Syntax ERROR.
    if (is_token(token, TOK_CLOSE)) {
        tok_next(cursor, token);
    } else if (tok_is_expr_end(token) == 0) {
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    const SolveNHints hints = scan_hints(text);
    SolveNRootList roots{};
    uint16_t code = 0;
    {
        // This object and the override below are confined to the block, so they end right after
        // the worker and before its code is examined.
        const DistInvSecondKeep second_result;
        SetupOverride graph_mode(&SystemState::graph_eval_mode);
        // The mode to return to is the saved one with the bit 0x80 cleared: 0x81 would come back
        // as 0x01.
        graph_mode.restore_as(static_cast<uint8_t>(graph_mode.saved() & ~GRAPH_MODE_CLEAR_BIT));
        code = calc_solve_n(cn_zero(), upper, text, variable, lower, system_state.angle_unit,
                            system_state.complex_mode, roots, hints.tolerance, hints.trig,
                            hints.integer_scan);
    }
    if (code == CALC_ERR_NO_SOLUTION) {
        // No solution counts as a result: the operand carries the error value, yet the answer is
        // 1, unlike the failures below that go through eval_fail.
        operand = EvalOperand{};
        value_eval_set_error(operand, CALC_ERR_NO_SOLUTION);
        return 1;
    }
    if (code != 0) return eval_fail(operand, code);
    CalcValue list{};
    if (value_new_list(roots.roots, static_cast<size_t>(roots.count), list) != 0) {
        return eval_fail(operand, CALC_ERR_MEMORY);
    }
    set_value(operand, list);
    return 1;
}
