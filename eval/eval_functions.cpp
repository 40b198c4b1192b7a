// Numeric function operands and the string functions that give numbers (the spreadsheet's cell
// operands are eval/sheet/sheet_operands.cpp).
#include "eval/eval_functions.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/calculus/random.h"
#include "eval/eval_hooks.h"
#include "eval/eval_literals.h"
#include "eval/token_cursor.h"
#include "statlib/list_moments.h"
#include "storage/alpha.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "value/matrix/mat_access.h"
#include "value/value_apply_binary.h"
#include "value/value_apply_function.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_tests.h"
#include "value/value_vector.h"

namespace {

constexpr uint32_t ARG_FLAGS = 0x810004;
constexpr uint32_t RNDFIX_X_FLAGS = 0x8F0004;
constexpr uint32_t MOD_FLAGS = 0x30004;
constexpr uint32_t MOD_EXP_FLAGS = 0x10004;
constexpr uint32_t LOGAB_FLAGS_PLAIN = 0xB0010;
constexpr uint32_t LOGAB_FLAGS_DERIVATIVE = 0x10010;
constexpr uint32_t SPREAD_LIST_FLAGS = 0x20004;
constexpr uint32_t SPREAD_FREQ_FLAGS = 0x30004;
constexpr uint32_t VECTOR_FLAGS = 0xC0004;
constexpr uint32_t EXP_STRING_FLAGS = 0xF0004;
constexpr uint32_t GCD_FIRST = 0x30000;  // with the marker bit of the function
constexpr uint32_t GCD_SCALAR = 0x10000;
// Handed to value_round_fix when the second argument is left out. It lies outside the 0 to 9 that
// a written argument may have, so the two cases cannot be confused.
constexpr int32_t RNDFIX_DEFAULT = 10;
constexpr int32_t RNDFIX_MAX = 9;
constexpr int32_t PXL_ROWS = 187;
constexpr int32_t PXL_COLUMNS = 379;
constexpr int32_t STRSRC_MAX = 9999;
// Sizes the scratch block and is also the limit more_scalars tests before it reads on. Both uses
// must stay on the same number, because Scratch::add writes without a check of its own.
constexpr int GCD_ARGS_MAX = 5;
constexpr size_t STRING_BUFFER = 256;
constexpr uint8_t TOKEN_QUOTE = 0x22;

bool is_token(const uint8_t* token, uint16_t code) {
    return tok_code(token) == code;
}

// Moves the value into an emptied operand and keeps only its tag. A list travels as its handle
// inside the copied bytes, so from here on the operand owns the block and v must not be released
// any more.
void set_value(EvalOperand& operand, const CalcValue& v) {
    const uint8_t tag = operand.tag;
    operand = EvalOperand{};
    operand.tag = tag;
    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
}

// Turns an argument that failed to evaluate into the operand's error. A value that carries no
// code, such as one that is no error at all, becomes the Syntax error. The result is the 0 of
// eval_fail, which callers such as read_two pass on as their own failure.
int fail_value(EvalOperand& operand, const CalcValue& failed) {
    const uint8_t code = value_error_code(failed);
    return eval_fail(operand, code != 0 ? code : static_cast<uint16_t>(CALC_ERR_SYNTAX));
}

// Frees an argument's temporary block (item data is never freed).
void release(CalcValue& v) {
    eval_value_release(v);
}

// Steps once before evaluating, so on entry the buffer must still hold the token in front of the
// argument, either the function itself or a ','. On return it holds the token behind the argument,
// which comma and close_call then test. After a 0, out holds the error value.
int read_arg(const uint8_t*& cursor, uint8_t* token, EvalContext& context, CalcValue& out,
             uint32_t flags) {
    tok_next(cursor, token);
    return eval_to_value(token, context, out, flags, cursor);
}

// ',' must follow an argument.
bool comma(const uint8_t* token) {
    return is_token(token, TOK_COMMA);
}

// The call's end: ')' stepped over; an expression end may take its place.
int close_call(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    if (is_token(token, TOK_CLOSE)) {
        tok_next(cursor, token);
        return 1;
    }
    // The ',' is ruled out separately so that a surplus argument runs into the Syntax error below
    // instead of passing as the end of the call.
    if (tok_is_expr_end(token) != 0 && !comma(token)) return 1;
    // The operand already holds the finished result at this point; a list in it has to be freed
    // before the error overwrites its handle.
    eval_operand_release(operand);
    return eval_fail(operand, CALC_ERR_SYNTAX);
}

// Two arguments separated by ','; the first is released when the second fails.
int read_two(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
             CalcValue& a, uint32_t flags_a, CalcValue& b, uint32_t flags_b) {
    if (read_arg(cursor, token, context, a, flags_a) == 0) return fail_value(operand, a);
    if (!comma(token)) {
        release(a);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    if (read_arg(cursor, token, context, b, flags_b) == 0) {
        release(a);
        return fail_value(operand, b);
    }
    return 1;
}

// Common end of most functions here. An error result is reported at once without looking at the
// closing token. Otherwise the operand takes the value over first, because close_call frees it
// through the operand when the call is not closed properly. Argument blocks must be settled before
// this call; nothing here knows about them.
int finish(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, CalcValue& result) {
    if (value_kind(result) == VALUE_KIND_ERROR) return fail_value(operand, result);
    set_value(operand, result);
    return close_call(operand, cursor, token);
}

// --- GCD( and LCM( ------------------------------------------------------------------------------

// Set when a nested GCD( or LCM( call has finished inside the argument being read.
uint32_t gcd_nesting_flag = 0;

// Counts the two-byte markers in the operator string from its end downwards; the 0x7F stands above
// its trail byte. After a hit the trail byte is skipped too, so that it is not tested as the start
// of another marker. With 3C 7F 3C 7F and trail 3C, the hits are at index 3 and index 1, which
// gives 2.
int count_markers(const OperatorString& ops, uint8_t trail) {
    int count = 0;
    for (int i = ops.length - 1; i >= 1; --i) {
        if (ops.tokens[i] == 0x7F && ops.tokens[i - 1] == trail) {
            ++count;
            --i;
        }
    }
    return count;
}

// Works on two values, either of which may be a list. The result may live in the block of one of
// them, so the caller compares handles before it releases anything.
CalcValue& gcd_or_lcm(bool lcm, CalcValue& out, const CalcValue& a, const CalcValue& b) {
    return lcm ? value_lcm(out, a, b) : value_gcd(out, a, b);
}

// Scalars collected in the scratch block, reduced as a list.
struct Scratch {
    McsHandle handle = MCS_HANDLE_NONE;
    int count = 0;
    void add(const CalcValue& v) {
        // The address is fetched from the handle again for each number and not kept while the next
        // argument is evaluated. Only the real part is stored. There is no bounds test, so callers
        // must stay within GCD_ARGS_MAX.
        BcdNumber* data = reinterpret_cast<BcdNumber*>(mcs_handle_data(handle));
        data[count++] = value_real_part(v);
    }
    // Wraps the scratch block as a list value without copying it. The value is only a view: it
    // must not be released, since eval_op_gcd_lcm frees the block, and it is of no use after that.
    CalcValue list() const {
        ValueRef ref{};
        ref.mark = VALUE_MARK_LIST;
        ref.count = static_cast<uint16_t>(count);
        ref.handle = handle;
        CalcValue v{};
        value_set_ref(v, ref);
        return v;
    }
};

// Scalar arguments after the ones collected, up to five in all.
int more_scalars(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
                 uint32_t mark, Scratch& scratch) {
    // The limit is tested before the next argument is read, so with five numbers collected a
    // further ',' is the Syntax error and nothing is written past the block.
    while (comma(token)) {
        if (scratch.count >= GCD_ARGS_MAX) return eval_fail(operand, CALC_ERR_SYNTAX);
        // Cleared for each argument, so a nested call in this one is not refused because of a
        // nested call that finished in the argument before.
        gcd_nesting_flag = 0;
        CalcValue v{};
        if (read_arg(cursor, token, context, v, GCD_SCALAR | mark) == 0) {
            return fail_value(operand, v);
        }
        scratch.add(v);
    }
    return 1;
}

}  // namespace

namespace {

int gcd_lcm_body(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
                 Scratch& scratch, bool lcm, int enclosing);

}  // namespace

// Checks the nesting, then owns the scratch block for the whole call. gcd_lcm_body can return from
// any point without cleaning it up, because the block is freed here after every outcome.
int eval_op_gcd_lcm(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    const bool lcm = token[1] == 0x3D;
    const uint8_t own = lcm ? 0x3D : 0x3C;
    const uint8_t other = lcm ? 0x3C : 0x3D;
    // The two functions cannot be nested in each other: a marker of the other one in the operator
    // string makes this call a Syntax error.
    if (count_markers(context.operators, other) > 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    const int enclosing = count_markers(context.operators, own);
    // Counts of 0, 1 and 2 enclosing calls of the same function are accepted; the next level down
    // is refused before a block is allocated for it.
    if (enclosing >= 3) return eval_fail(operand, CALC_ERR_STACK);
    Scratch scratch;
    scratch.handle = mcs_block_alloc(GCD_ARGS_MAX * sizeof(BcdNumber));
    if (scratch.handle == MCS_HANDLE_NONE) return eval_fail(operand, CALC_ERR_MEMORY);
    const int ok = gcd_lcm_body(operand, cursor, token, context, scratch, lcm, enclosing);
    mcs_block_free(scratch.handle);
    return ok;
}

namespace {

int gcd_lcm_body(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
                 Scratch& scratch, bool lcm, int enclosing) {
    const uint32_t mark = lcm ? EVAL_FLAG_LCM_MARK : EVAL_FLAG_GCD_MARK;
    CalcValue result{};
    if (enclosing > 0) {
        // A nested call: two to five scalars, refused after another nested call finished here
        // or inside the second argument of a call whose first argument is a list.
        if (gcd_nesting_flag != 0) return eval_fail(operand, CALC_ERR_INVALID_TYPE);
        CalcValue v{};
        if (read_arg(cursor, token, context, v, GCD_SCALAR | mark) == 0) {
            return fail_value(operand, v);
        }
        // One scalar alone is not enough for a nested call. The form with a single list exists
        // only for the outermost call.
        if (!comma(token)) return eval_fail(operand, CALC_ERR_SYNTAX);
        scratch.add(v);
        if (more_scalars(operand, cursor, token, context, mark, scratch) == 0) return 0;
        lcm ? value_list_lcm(scratch.list(), result) : value_list_gcd(scratch.list(), result);
        // Stays set after the return. The enclosing call reads it to choose the flags of its
        // second argument, and a further nested call within the same argument is refused by it.
        gcd_nesting_flag = 1;
        return finish(operand, cursor, token, result);
    }
    // The flag outlives a call and is still 1 after a completed one, so the outermost call has to
    // start from 0.
    gcd_nesting_flag = 0;
    CalcValue first{};
    if (read_arg(cursor, token, context, first, GCD_FIRST | mark) == 0) {
        return fail_value(operand, first);
    }
    const bool first_list = value_kind(first) == VALUE_KIND_LIST;
    // A call with a single argument reduces the elements of a list to one value, so the list {12,
    // 18} gives 6 for the greatest common divisor. A single scalar is a Syntax error. The ',' is
    // tested first so that it cannot count as the end of the call.
    if (!comma(token) && (is_token(token, TOK_CLOSE) || tok_is_expr_end(token) != 0)) {
        if (!first_list) return eval_fail(operand, CALC_ERR_SYNTAX);
        lcm ? value_list_lcm(first, result) : value_list_gcd(first, result);
        release(first);
        gcd_nesting_flag = 1;
        return finish(operand, cursor, token, result);
    }
    if (!comma(token)) {
        release(first);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    // Has to be worked out before the next line overwrites the flag. Here the flag still tells
    // whether a nested call finished inside the first argument; if so, the second one is read with
    // the scalar flags.
    const uint32_t second_flags = gcd_nesting_flag == 0 ? GCD_FIRST | mark : GCD_SCALAR | mark;
    // Setting the flag ahead of the read is what makes a nested call inside the second argument
    // fail when the first argument is a list.
    gcd_nesting_flag = first_list ? 1 : 0;
    CalcValue second{};
    if (read_arg(cursor, token, context, second, second_flags) == 0) {
        release(first);
        return fail_value(operand, second);
    }
    if (!comma(token)) {
        gcd_or_lcm(lcm, result, first, second);
        // The result may reuse the block of an argument, and that block now belongs to the result.
        // If first and result share a handle, only a list in second is freed; if the result is a
        // number or an error, both lists are freed.
        const McsHandle kept =
            value_kind(result) == VALUE_KIND_LIST ? value_ref(result).handle : MCS_HANDLE_NONE;
        for (CalcValue* arg : {&first, &second}) {
            if (value_kind(*arg) == VALUE_KIND_LIST && value_ref(*arg).handle != kept) {
                release(*arg);
            }
        }
        return finish(operand, cursor, token, result);
    }
    // With three or more arguments all of them must be scalars, because they are collected in the
    // scratch block. Both values are released since either may be the list.
    if (first_list || value_kind(second) == VALUE_KIND_LIST) {
        release(first);
        release(second);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    // The first two numbers go in before more_scalars runs, so its count starts at 2 and three
    // more arguments fit.
    scratch.add(first);
    scratch.add(second);
    if (more_scalars(operand, cursor, token, context, mark, scratch) == 0) return 0;
    lcm ? value_list_lcm(scratch.list(), result) : value_list_gcd(scratch.list(), result);
    gcd_nesting_flag = 1;
    return finish(operand, cursor, token, result);
}

}  // namespace

int eval_op_pol_rec(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    // Reading the arguments overwrites the token buffer, so the function's code is copied while it
    // is still there; value_eval_pol_rec needs it to choose the calculation.
    const uint8_t which[TOKEN_BUFFER_SIZE] = {token[0], token[1], 0};
    CalcValue x{}, y{};
    if (read_arg(cursor, token, context, x, ARG_FLAGS) == 0) return fail_value(operand, x);
    // The first value waits on the value stack while the second is read.
    EvalOperand held{};
    std::memcpy(held.slot, x.bytes, sizeof x.bytes);
    if (eval_push_value(held, context) == 0) return eval_fail(operand, CALC_ERR_STACK);
    if (!comma(token)) {
        eval_pop_value(held, context);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    const int ok = read_arg(cursor, token, context, y, ARG_FLAGS);
    // Popped before the outcome is looked at, so the stack is level again on the failing path too.
    // The calculation below uses x, which kept the value all along.
    eval_pop_value(held, context);
    if (ok == 0) return fail_value(operand, y);
    CalcValue result{};
    value_eval_pol_rec(which, x, y, result, system_state.angle_unit);
    value_clean_tail(result, result);
    return finish(operand, cursor, token, result);
}

// Handles two written forms: the structure with its own open, separator and close tokens, and the
// plain call with ',' and ')'. The arguments are evaluated as operands through eval_core instead
// of read_arg, because a derivative-carrying tag must reach both of them and the result.
int eval_op_logab(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                  EvalContext& context) {
    const uint8_t tag = operand.tag;
    // Only looks at the byte at the cursor. The buffer still holds the function token, and the
    // open token is consumed by the next line only if the structure form applies.
    const bool structure = *cursor == TOK_STRUCT_OPEN && tok_basen_mode() == 0;
    if (structure) tok_next(cursor, token);
    const uint32_t flags = tag == EVAL_TAG_PLAIN ? LOGAB_FLAGS_PLAIN : LOGAB_FLAGS_DERIVATIVE;
    EvalOperand base{}, x{};
    base.tag = tag;
    x.tag = tag;
    // Moves to the first token of the base in both forms, from the open token of the structure or
    // from the function token itself.
    tok_next(cursor, token);
    if (eval_core(cursor, token, base, context, flags) == 0) {
        operand = base;
        return 0;
    }
    const bool separator = structure ? is_token(token, TOK_STRUCT_SEP) : comma(token);
    if (!separator) {
        eval_operand_release(base);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    // The base waits on the stack while the second argument is evaluated. Once pushed, it is
    // popped again before the outcome is tested, so every later path can release it from the local
    // operand.
    if (eval_push_operand(base, context) == 0) {
        eval_operand_release(base);
        return eval_fail(operand, CALC_ERR_STACK);
    }
    tok_next(cursor, token);
    const int ok = eval_core(cursor, token, x, context, flags);
    eval_pop_operand(base, context);
    if (ok == 0) {
        eval_operand_release(base);
        operand = x;
        return 0;
    }
    // A structure must have its close token; the end of the expression cannot stand in for it as
    // it can for the ')' of the plain form.
    if (structure && !is_token(token, TOK_STRUCT_CLOSE)) {
        eval_operand_release(base);
        eval_operand_release(x);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    EvalOperand result{};
    result.tag = tag;
    value_eval_logab(base, x, result, system_state.complex_mode);
    value_eval_clean_tail(result, result);
    operand = result;
    if (value_eval_is_error(operand) != 0) return 0;
    // For the structure the close token was confirmed above, so it is stepped over without a
    // further test.
    if (structure || is_token(token, TOK_CLOSE)) {
        tok_next(cursor, token);
        return 1;
    }
    return tok_is_expr_end(token) != 0 ? 1 : eval_fail(operand, CALC_ERR_SYNTAX);
}

int eval_op_rndfix(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context) {
    CalcValue x{};
    if (read_arg(cursor, token, context, x, RNDFIX_X_FLAGS) == 0) return fail_value(operand, x);
    int32_t places = RNDFIX_DEFAULT;
    if (comma(token)) {
        CalcValue n{};
        if (read_arg(cursor, token, context, n, ARG_FLAGS) == 0) {
            release(x);
            return fail_value(operand, n);
        }
        const BcdNumber digits = value_real_part(n);
        // The fraction test comes before the range test, so 2.5 and 12.5 both give the not-integer
        // error, while 12 and -1 give the domain error.
        if (value_is_integer(digits) != 1) {
            release(x);
            return eval_fail(operand, CALC_ERR_NOT_INTEGER);
        }
        if (cn_rel(digits, NUMOP_LT, cn_zero()) != 0 ||
            cn_rel(digits, NUMOP_GT, cn_from_int(RNDFIX_MAX)) != 0) {
            release(x);
            return eval_fail(operand, CALC_ERR_DOMAIN);
        }
        places = value_to_int32(n);
    }
    CalcValue result{};
    value_round_fix(x, static_cast<uint32_t>(places), result);
    // x is released here only when the rounding failed. On success its block is left to
    // value_round_fix and the result, so a release added for that case could free what the operand
    // is about to own.
    if (value_kind(result) == VALUE_KIND_ERROR) release(x);
    return finish(operand, cursor, token, result);
}

int eval_op_mod(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                EvalContext& context) {
    CalcValue a{}, b{};
    if (read_two(operand, cursor, token, context, a, MOD_FLAGS, b, MOD_FLAGS) == 0) return 0;
    CalcValue result{};
    value_rmdr(result, a, b);
    // The remainder may be stored in the list of one argument. That handle is spared below because
    // the result owns it now; for a result that is no list, the argument lists are freed.
    const McsHandle kept = value_kind(result) == VALUE_KIND_LIST ? value_ref(result).handle : 0;
    for (CalcValue* arg : {&a, &b}) {
        if (value_kind(*arg) == VALUE_KIND_LIST && value_ref(*arg).handle != kept) release(*arg);
    }
    return finish(operand, cursor, token, result);
}

// Only b is read with flags other than MOD_EXP_FLAGS, and only b is treated as a possible list.
// That is why the error paths release b alone and the handle comparison after the calculation
// concerns no other argument.
int eval_op_mod_exp(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    CalcValue a{}, b{}, c{};
    if (read_two(operand, cursor, token, context, a, MOD_EXP_FLAGS, b, MOD_FLAGS) == 0) return 0;
    if (!comma(token)) {
        release(b);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    if (read_arg(cursor, token, context, c, MOD_EXP_FLAGS) == 0) {
        release(b);
        return fail_value(operand, c);
    }
    CalcValue result{};
    value_mod_exp(a, b, c, result);
    if (value_kind(b) == VALUE_KIND_LIST && (value_kind(result) != VALUE_KIND_LIST ||
                                             value_ref(result).handle != value_ref(b).handle)) {
        release(b);
    }
    return finish(operand, cursor, token, result);
}

int eval_op_spread(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                   EvalContext& context) {
    // Taken before the arguments are read, since the buffer holds other tokens by the time the
    // switch needs it.
    const uint8_t which = token[1];
    CalcValue list{};
    if (read_arg(cursor, token, context, list, SPREAD_LIST_FLAGS) == 0) {
        return fail_value(operand, list);
    }
    CalcValue freq{};
    bool with_freq = false;
    if (comma(token)) {
        if (read_arg(cursor, token, context, freq, SPREAD_FREQ_FLAGS) == 0) {
            release(list);
            return fail_value(operand, freq);
        }
        if (value_kind(freq) == VALUE_KIND_NUMBER) {
            // A plain number as frequency is accepted only if it equals 1, and the call then goes
            // on as if none had been given. So a frequency of 1 gives the same as leaving it out,
            // and 2 is the invalid type error.
            if (cn_rel(value_real_part(freq), NUMOP_EQ, cn_from_int(1)) != 1) {
                release(list);
                return eval_fail(operand, CALC_ERR_INVALID_TYPE);
            }
        } else {
            with_freq = true;
        }
    }
    BcdNumber n{}, mean{}, sum{}, sum_squares{}, sigma_x{}, sx{}, pop_var{}, sample_var{};
    int answered = 0;
    {
        // The inner block limits the override to the calculation; the switch has its former value
        // again before the lists are released.
        const SetupOverride exact(&SystemState::exact_results, 0);
        if (with_freq) {
            // Both calculations fill the same variables but take them in a different order, so the
            // two argument lists cannot be copied from each other.
            answered = lstat_list_variance(freq, sum_squares, list, n, mean, sum, sigma_x, pop_var,
                                           sx, sample_var);
        } else {
            answered =
                lstat_mean_sd(mean, sum, sx, list, n, sum_squares, sigma_x, pop_var, sample_var);
        }
    }
    release(list);
    if (with_freq) release(freq);
    BcdNumber picked{};
    // Every measure was computed above and the function only selects one. For the list {1, 2, 3}
    // the squared deviations from the mean 2 add up to 2, so sample_var is 1 and pop_var is 2/3.
    switch (which) {
        case 0x3E:  // StdDev(
            picked = sx;
            break;
        case 0x3F:  // Variance(
            picked = sample_var;
            break;
        case 0x1B:  // StdDev_sigma(
            picked = sigma_x;
            break;
        default:  // Variance_sigma^2(
            picked = pop_var;
            break;
    }
    // A failure leaves its error in the six one-variable slots only.
    CalcValue result = cv_of(answered == 0 ? n : picked);
    return finish(operand, cursor, token, result);
}

namespace {

// Vector functions are refused in examination mode except in its first type.
bool vectors_refused() {
    return exam_state.load() == 1 && exam_variant.load() != 1;
}

}  // namespace

int eval_op_vector_one(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context) {
    // Read from the buffer before read_arg replaces the token.
    const bool unit = token[1] == 0x5E;
    if (vectors_refused()) return eval_fail(operand, CALC_ERR_EXAM_MODE);
    CalcValue v{};
    if (read_arg(cursor, token, context, v, VECTOR_FLAGS) == 0) return fail_value(operand, v);
    CalcValue result{};
    if (unit) {
        value_unit_vector(v, result);
    } else {
        value_norm(v, result);
    }
    // Released whatever the outcome, so the result of either calculation must not refer to the
    // block of v.
    release(v);
    value_clean_tail(result, result);
    return finish(operand, cursor, token, result);
}

int eval_op_vector_pair(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                        EvalContext& context) {
    const uint8_t which[TOKEN_BUFFER_SIZE] = {token[0], token[1], 0};
    CalcValue a{}, b{};
    if (read_two(operand, cursor, token, context, a, VECTOR_FLAGS, b, VECTOR_FLAGS) == 0) {
        return 0;
    }
    // Tested after both arguments have been read, unlike in eval_op_vector_one: an error in an
    // argument or a missing ',' is reported ahead of the examination mode error.
    if (vectors_refused()) {
        release(a);
        release(b);
        return eval_fail(operand, CALC_ERR_EXAM_MODE);
    }
    CalcValue result{};
    value_eval_pol_rec(which, a, b, result, system_state.angle_unit);
    release(a);
    release(b);
    value_clean_tail(result, result);
    return finish(operand, cursor, token, result);
}

int eval_op_pxltest(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    CalcValue row{}, column{};
    if (read_two(operand, cursor, token, context, row, ARG_FLAGS, column, ARG_FLAGS) == 0) {
        return 0;
    }
    int32_t r = 0, c = 0;
    // A failing check leaves its error in the argument value itself, from where fail_value takes
    // it. The row is checked first, so its error wins when both are out of range.
    if (eval_arg_small_int(r, row, PXL_ROWS) == 0) return fail_value(operand, row);
    if (eval_arg_small_int(c, column, PXL_COLUMNS) == 0) return fail_value(operand, column);
    // The graph store answers the pixel's colour number; a program sees lit or clear.
    const int colour = graph_pxltest(r, c);
    if (colour < 0) return eval_fail(operand, CALC_ERR_NO_DATA);  // no graph screen drawn
    CalcValue result{};
    const BcdNumber number = cn_from_int(colour != 0 ? 1 : 0);
    // The number covers only the start of the value; the rest keeps the zeros it was initialised
    // with.
    std::memcpy(result.bytes, number.bytes, sizeof number.bytes);
    return finish(operand, cursor, token, result);
}

// calc_ran gets the cursor and the buffer and deals with the end of the call itself. The result
// therefore goes straight into the operand; finish would look for a closing bracket a second time.
// The two random functions below follow the same pattern.
int eval_op_ran(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token) {
    CalcValue result{};
    if (calc_ran(result, cursor, token) == 0) return fail_value(operand, result);
    set_value(operand, result);
    return 1;
}

int eval_op_random_cmd(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                       EvalContext& context) {
    CalcValue result{};
    if (calc_random_cmd(cursor, result, token, context) == 0) return fail_value(operand, result);
    set_value(operand, result);
    return 1;
}

int eval_op_ransamp(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                    EvalContext& context) {
    CalcValue result{};
    if (calc_ransamp_cmd(context, cursor, result, token) == 0) return fail_value(operand, result);
    set_value(operand, result);
    return 1;
}

int eval_op_stat_modes(EvalOperand& operand) {
    // The modes the last one-variable calculation kept, copied into a list of their own; none
    // kept (or an empty list) is No Data, a list that cannot be read System ERROR. No room for
    // the copy is Memory ERROR, as for every other list operand: the memory is short, nothing
    // is wrong with the system.
    uint16_t count = 0;
    bool complex = false;
    McsHandle handle = MCS_HANDLE_NONE;
    switch (item_list_copy_to_block(ITEM_LIST_CODE_STATV, ITEM_STAT_MODES_LIST, count, complex,
                                    handle)) {
        case ITEM_COPIED:
            break;
        case ITEM_NO_BLOCK:
            return eval_fail(operand, CALC_ERR_MEMORY);
        case ITEM_DAMAGED:
            return eval_fail(operand, CALC_ERR_SYSTEM);
        default:
            return eval_fail(operand, CALC_ERR_NO_DATA);
    }
    CalcValue modes{};
    // The new list takes over the copied block and the operand then owns it, so releasing the
    // operand leaves the kept modes untouched.
    mat_make_list(modes, complex, handle, count);
    set_value(operand, modes);
    return 1;
}

// --- Strings ------------------------------------------------------------------------------------

int eval_read_string(CalcValue& result, uint8_t* token, const uint8_t*& cursor, uint8_t* buffer,
                     int step_first) {
    // step_first is not 0 when the buffer still holds the token before the string, such as the
    // ','. It is 0 when the caller has already moved to the string's first token.
    if (step_first != 0) tok_next(cursor, token);
    result = CalcValue{};
    buffer[0] = 0;
    if (eval_string_expression(buffer, cursor, token, result) != 0) return 1;
    // A failure that left no code is given the Syntax error, so after a 0 the caller finds an
    // error value in result. After a 1 the text is in buffer and result carries nothing of use.
    if (value_error_code(result) == 0) value_set_error(result, CALC_ERR_SYNTAX);
    return 0;
}

namespace {

// Walks by characters, not bytes. Characters that begin with a lead byte are passed over whole, so
// a second byte that happens to equal one of the tested codes does not count.
bool has_structure_code(const uint8_t* text) {
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        const uint8_t b = *p;
        if (str_is_lead_byte(b) != 0) continue;
        if ((b >= 0x1A && b <= 0x1F) || b == 0x84 || b == 0x94 || b == 0xA4 || b == 0xB4) {
            return true;
        }
    }
    return false;
}

// The argument that began at literal: the literal whose bytes are the text itself, closed by its
// quote and followed by nothing of the string expression; null for any other argument (a join,
// Str n, a function, or a literal that escapes a character).
const uint8_t* literal_text(const uint8_t* literal, const uint8_t* text) {
    if (literal == nullptr) return nullptr;
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    // The text must match the source byte for byte and be followed by its quote. For the literal
    // 2+3 the text has length 3 and the quote stands at index 3. For the join of "2" and "3" the
    // text is 23, but the source has a quote after the 2, so the answer is null.
    if (std::memcmp(literal, text, length) != 0 || literal[length] != TOKEN_QUOTE) return nullptr;
    // The byte behind the quote must end the call: a closing bracket, or 0 where the expression
    // stops without one.
    const uint8_t after = literal[length + 1];
    return after == TOK_CLOSE || after == 0 ? literal : nullptr;
}

// Evaluates the text as an expression with a cursor and token buffer of its own. The outer pair
// stays behind the string argument, where finish expects to find the end of the call.
int string_exp(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token, EvalContext& context,
               const uint8_t* literal, const uint8_t* text) {
    if (text[0] == 0) return eval_fail(operand, CALC_ERR_SYNTAX);
    const uint8_t* inner = text;
    uint8_t inner_token[TOKEN_BUFFER_SIZE] = {};
    tok_first(inner, inner_token);
    CalcValue result{};
    // On failure, inner - text is the distance read so far. If reading stopped 4 bytes into the
    // text of a plain literal, the outer cursor is set 4 bytes into that literal; for other
    // arguments it stays where it was.
    if (eval_to_value(inner_token, context, result, EXP_STRING_FLAGS, inner) == 0) {
        // The error is reported where it lies inside a literal argument.
        if (const uint8_t* at = literal_text(literal, text)) cursor = at + (inner - text);
        return fail_value(operand, result);
    }
    return finish(operand, cursor, token, result);
}

}  // namespace

int eval_op_string_function(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                            EvalContext& context) {
    const uint8_t which = token[1];
    uint8_t first[STRING_BUFFER] = {};
    uint8_t second[STRING_BUFFER] = {};
    // The step is made here and not by eval_read_string, because the first token has to be seen to
    // remember where a literal begins. The first read therefore passes 0 for step_first, while the
    // later ones pass 1.
    tok_next(cursor, token);
    // The first argument goes through the string evaluator: a literal, Str n, a string function
    // or a join of them.
    const uint8_t* literal = is_token(token, TOKEN_QUOTE) ? cursor : nullptr;
    CalcValue failed{};
    if (eval_read_string(failed, token, cursor, first, 0) == 0) return fail_value(operand, failed);
    CalcValue result{};
    switch (which) {
        case 0x31:  // StrLen(
            if (has_structure_code(first)) return eval_fail(operand, CALC_ERR_SYNTAX);
            // Counts characters, so a character of two bytes adds 1.
            result = cv_of(cn_from_int(str_char_count(first)));
            break;
        case 0x32:  // StrCmp(
            if (!comma(token)) return eval_fail(operand, CALC_ERR_SYNTAX);
            if (eval_read_string(failed, token, cursor, second, 1) == 0) {
                return fail_value(operand, failed);
            }
            result = cv_of(cn_from_int(str_compare(second, first)));
            break;
        case 0x33: {  // StrSrc(
            if (!comma(token)) return eval_fail(operand, CALC_ERR_SYNTAX);
            if (eval_read_string(failed, token, cursor, second, 1) == 0) {
                return fail_value(operand, failed);
            }
            if (has_structure_code(first) || has_structure_code(second)) {
                return eval_fail(operand, CALC_ERR_SYNTAX);
            }
            int32_t start = 1;
            if (comma(token)) {
                CalcValue n{};
                if (read_arg(cursor, token, context, n, ARG_FLAGS) == 0) {
                    return fail_value(operand, n);
                }
                // Read as the interpreter reads its integer arguments: 0 is taken too, and
                // searches from the first character like 1.
                const bool zero = cn_rel(value_real_part(n), NUMOP_EQ, cn_zero()) == 1;
                if (!zero && eval_arg_small_int(start, n, STRSRC_MAX) == 0) {
                    return fail_value(operand, n);
                }
            }
            int32_t found = 0;
            // A start beyond the last character gives 0. The test also keeps the walk below inside
            // the text, since it makes start - 1 steps.
            if (str_char_count(first) >= start) {
                const uint8_t* from = first;
                for (int32_t i = 1; i < start; ++i) from = str_next_char(from);
                // The position is counted from 1 at from, and 0 means not found, so it is shifted
                // back to the whole text. Searching BC in ABCABC from 3 looks through CABC, finds
                // it at 3 and gives 3 + 3 - 1 = 5.
                const int32_t at = str_find_substring(from, second);
                if (at != 0) found = at + start - 1;
            }
            result = cv_of(cn_from_int(found));
            break;
        }
        default:  // Exp(
            // Leaves directly, as string_exp closes the call itself; going on to the finish below
            // would do that twice.
            return string_exp(operand, cursor, token, context, literal, first);
    }
    return finish(operand, cursor, token, result);
}
