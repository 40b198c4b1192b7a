// The evaluator core: an operator-precedence parser over token text with two stacks in the
// EvalContext (values and pending operators), the reductions at closing tokens and postfix
// operators, the finish and the result checks, and the entries. Owns the stack rules and the
// precedence table. Not here: operand handlers (eval_operands), operator application
// (eval_apply), token classes (token_cursor).
#include "eval/eval_core.h"

#include <cstring>

#include "base/busy.h"
#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/eval_apply.h"
#include "eval/eval_operands.h"
#include "eval/eval_prepared.h"
#include "eval/token_arg_counts.h"
#include "eval/token_cursor.h"
#include "value/value_apply_binary.h"
#include "value/value_apply_function.h"
#include "value/value_convert.h"

// Drives evaluation from evaluate_fresh or a caller's eval_core down to operand_step, which
// alternates between reading one operand and dealing with the token behind it. Evaluations started
// with the same EvalContext share its value stack and operator string, so markers and saved counts
// separate an inner run from the outer one. A closing token or the expression end applies pending
// operators before complete_operand checks the result. A failed run frees its own stack entries
// and truncates the operator string again. The pointer declared here is where evaluate_fresh puts
// the cursor after a failure inside an active call.
const uint8_t* eval_outer_call_cursor = nullptr;

namespace {

// Bit of graph_eval_mode: an integral may stand inside another.
constexpr uint8_t NESTED_INTEGRAL_ALLOWED = 0x40;
constexpr uint8_t PAIR_MARK = 0x80;  // byte 0 of a value's second slot on the stack
// push_marker compares with "greater than": with four 0x80 tokens already in the string a fifth is
// still pushed, and with five present the evaluation fails with a Stack ERROR.
constexpr int POL_MARKS_MAX = 4;
constexpr int LEVEL_OPEN = 15;
// As an incoming token this level makes eval_should_reduce apply every pending operator down to an
// opening token, a barrier or the bottom; on top of the string it waits for any incoming token
// with a lower level.
constexpr int LEVEL_NONE = 255;

// Answers of eval_reduce; the reduction steps answer REDUCE_AGAIN to be run again with the
// token now in the buffer (the next postfix operator or closing token).
constexpr int REDUCE_FAIL = 0;
constexpr int REDUCE_CONTINUE = 1;
constexpr int REDUCE_DONE = 2;
// The only negative answer, so it cannot be confused with the others; it stays inside the loop in
// reduce and does not reach operand_step.
constexpr int REDUCE_AGAIN = -1;

bool basen_off() {
    return tok_basen_mode() == 0;
}

// The same bytes are not structure codes while a Base-N mode is on. eval_opstack_push and
// eval_opstack_pop both rely on this test to change the capacity, so the mode has to be the same
// at a push and its matching pop.
bool is_structure_code(uint8_t b) {
    return b >= TOK_STRUCT_OPEN && b <= TOK_STRUCT_FRAC && basen_off();
}

bool same_token(const uint8_t* token, uint16_t code) {
    return tok_code(token) == code;
}

// --- Value stack ------------------------------------------------------------------------------

int entry_slots(uint8_t tag) {
    // A non-plain entry with tag n takes n + 1 slots, which has to match the copy loops in
    // eval_push_values and eval_pop_values. A plain entry takes one slot, and a paired plain value
    // is stored as two such entries.
    return tag == EVAL_TAG_PLAIN ? 1 : tag + 1;
}

// Slots used by the first `entries` entries.
int slots_below(const EvalContext& context, int entries) {
    // Entry numbers and slot numbers differ as soon as a non-plain entry is on the stack, so the
    // slot position is summed up from the tags each time and not stored.
    int slots = 0;
    for (int i = 0; i < entries; ++i) slots += entry_slots(context.entry_tag[i]);
    return slots;
}

bool needs_pair(const BcdNumber& first) {
    // The first slot of a two-slot value already carries this bit when it arrives in the operand;
    // eval_push_value adds it to the second slot itself.
    return (first.bytes[0] & PAIR_MARK) != 0;
}

// --- Operator string --------------------------------------------------------------------------

// The token that ends at byte position end (exclusive) of the string, and its start.
int token_before(const OperatorString& ops, int end, uint8_t* token) {
    // Two-byte tokens are stored with the lead byte last, so the string can be read from its end.
    // The token 7F 28 lies as 28 7F: the last byte 7F is a lead byte, the byte before it becomes
    // token[1], and the new end is two lower.
    const uint8_t last = ops.tokens[end - 1];
    token[0] = last;
    if (str_is_lead_byte(last) && end >= 2) {
        token[1] = ops.tokens[end - 2];
        return end - 2;
    }
    token[1] = 0;
    return end - 1;
}

// How many tokens of the string equal code.
int count_tokens(const OperatorString& ops, uint16_t code) {
    // The walk covers the whole string, past barriers and into the outer evaluations that share
    // the context. That is what lets push_marker see an integral or 0x80 marker set further out.
    int count = 0;
    int end = ops.length;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    while (end > 0) {
        end = token_before(ops, end, token);
        if (same_token(token, code)) ++count;
    }
    return count;
}

int level_of_one_byte(uint8_t b) {
    // Lower numbers bind tighter, because eval_should_reduce leaves the top operator waiting when
    // the incoming level is smaller. Level 0 is therefore the tightest and 11 the loosest of the
    // ordinary levels.
    switch (b) {
        case 0xA8:
        case 0xB8:
            return 0;
        case 0xBB:
            return 1;
        case 0xF8:
            return 2;
        case 0xFA:
            return 4;
        case 0x88:
        case 0x98:
            return 5;
        case 0xA9:
        case 0xB9:
            return 7;
        case 0x89:
        case 0x99:
            return 8;
        case 0xBA:
            return 10;
        case 0xAA:
        case 0x9A:
        case 0x8A:
            return 11;
        case 0x80:
        case 0x8D:
        case 0xA0:
            return 254;  // the parenthesised functions, caught as level 15 before the table
        case 0xDE:
            return 3;
        default:
            break;
    }
    const uint8_t low = b & 0x0F;
    const uint8_t high = b & 0xF0;
    if ((high == 0x80 || high == 0x90 || high == 0xA0 || high == 0xB0) && low >= 1 && low <= 7) {
        return 3;
    }
    return LEVEL_NONE;
}

bool is_relation_code(uint8_t b) {
    return (b >= 0x10 && b <= 0x12) || (b >= 0x3C && b <= 0x3E);
}

// --- Failure helpers --------------------------------------------------------------------------

// The current operand is dropped (its temporary block freed) and replaced by the error.
int drop_and_fail(EvalOperand& operand, uint16_t code) {
    // The block must be released first: eval_fail overwrites the operand, and with it the only
    // reference this path has to the block.
    eval_operand_release(operand);
    return eval_fail(operand, code);
}

// After a push the stack owns the operand's block: the operand is cleared so that no failure
// path frees the block twice.
void clear_operand(EvalOperand& operand) {
    const uint8_t tag = operand.tag;
    operand = EvalOperand{};
    operand.tag = tag;
}

void load_at_cursor(const uint8_t* cursor, uint8_t* token) {
    // Works on a copy, so the caller can look at the next token without moving the real cursor.
    const uint8_t* c = cursor;
    tok_first(c, token);
}

int check_result(EvalOperand& operand, uint32_t flags);

// Step 6: mixed fractions and the result checks.
int complete_operand(EvalOperand& operand, uint32_t flags) {
    // With manual simplification on, a real plain number skips the conversion to a mixed fraction,
    // but only when the low flag byte is zero. That byte is the one push_marker turns into
    // markers, so marked evaluations still convert.
    const bool keep_fraction = operand.tag == EVAL_TAG_PLAIN && system_state.manual_simplify != 0 &&
                               (flags & 0xFF) == 0 &&
                               value_kind(value_eval_operand_value(operand)) == VALUE_KIND_NUMBER &&
                               value_eval_is_complex(operand) == 0;
    // A plain real number, the most frequent result, has no fraction to make mixed.
    const bool plain_real =
        operand.tag == EVAL_TAG_PLAIN && value_is_plain_real(value_eval_operand_value(operand));
    if (!keep_fraction && !plain_real) {
        value_eval_to_mixed(operand, operand);
        if (value_eval_is_error(operand) != 0) return 0;
    }
    // Skips check_result altogether, so neither the type checks nor the decimal conversion take
    // place for these flags.
    if ((flags >> 16) == (EVAL_FLAGS_ANY_RESULT >> 16)) return 1;
    return check_result(operand, flags);
}

int check_result(EvalOperand& operand, uint32_t flags) {
    const uint32_t kinds = flags & (EVAL_FLAG_SCALAR | EVAL_FLAG_LIST | EVAL_FLAG_MATRIX);
    const bool only_lists = kinds == EVAL_FLAG_LIST;
    const bool only_matrices = kinds == EVAL_FLAG_MATRIX;
    // Operands that are not plain keep this kind, so further down they are judged as scalars and
    // are never taken for a list or matrix.
    int kind = VALUE_KIND_NUMBER;
    if (operand.tag == EVAL_TAG_PLAIN) kind = value_kind(value_eval_operand_value(operand));
    const bool is_list = kind == VALUE_KIND_LIST;
    const bool is_matrix = kind == VALUE_KIND_MATRIX;

    // Complex results are handled before the type checks, so a wrong type that is also complex
    // gets its error here. With only EVAL_FLAG_LIST set, a complex list gives the complex-in-list
    // error, while a complex scalar falls through to the "not a list" error.
    if (value_eval_is_complex(operand) != 0 && (flags & EVAL_FLAG_COMPLEX) == 0) {
        if (is_list && (flags & EVAL_FLAG_LIST) != 0)
            return drop_and_fail(operand, CALC_ERR_COMPLEX_IN_LIST);
        if (is_matrix && (flags & EVAL_FLAG_MATRIX) != 0)
            return drop_and_fail(operand, CALC_ERR_COMPLEX_IN_MATRIX);
        if (!is_list && !is_matrix && (flags & EVAL_FLAG_SCALAR) != 0) {
            return drop_and_fail(operand, CALC_ERR_NOT_REAL_NUMBER);
        }
        if (only_lists) return drop_and_fail(operand, CALC_ERR_NOT_LIST);
        if (only_matrices) return drop_and_fail(operand, CALC_ERR_NOT_MATRIX_OR_VECTOR);
        return drop_and_fail(operand, CALC_ERR_INVALID_TYPE);
    }
    if ((is_list && (flags & EVAL_FLAG_LIST) == 0) ||
        (is_matrix && (flags & EVAL_FLAG_MATRIX) == 0)) {
        // This flag turns a type mismatch into a Syntax ERROR before the more specific list and
        // matrix errors are considered.
        if ((flags & EVAL_FLAG_TYPE_IS_SYNTAX) != 0) return drop_and_fail(operand, CALC_ERR_SYNTAX);
        if (is_list && only_matrices) return drop_and_fail(operand, CALC_ERR_NOT_MATRIX_OR_VECTOR);
        if (is_matrix && only_lists) return drop_and_fail(operand, CALC_ERR_NOT_LIST);
        return drop_and_fail(operand, CALC_ERR_INVALID_TYPE);
    }
    if (!is_list && !is_matrix) {
        if (only_lists) return drop_and_fail(operand, CALC_ERR_NOT_LIST);
        if (only_matrices) return drop_and_fail(operand, CALC_ERR_NOT_MATRIX_OR_VECTOR);
        if ((flags & EVAL_FLAG_SCALAR) == 0) {
            return drop_and_fail(operand, (flags & EVAL_FLAG_TYPE_IS_SYNTAX) != 0
                                              ? CALC_ERR_SYNTAX
                                              : CALC_ERR_INVALID_TYPE);
        }
    }
    // Runs last, on a result whose type has been accepted. If the conversion fails, its error is
    // already in the operand and must not be replaced.
    if ((flags & EVAL_FLAG_TO_DECIMAL) != 0) {
        value_eval_to_decimal(operand, operand);
        if (value_eval_is_error(operand) != 0) return 0;
    }
    return 1;
}

// --- Reductions -------------------------------------------------------------------------------

class Evaluator {
  public:
    Evaluator(const uint8_t*& cursor, uint8_t* token, EvalOperand& operand, EvalContext& context,
              uint32_t flags)
        : cursor_(cursor), token_(token), operand_(operand), context_(context), flags_(flags) {}

    int run();

  private:
    int push_marker();
    int operand_step();
    int after_binary_operator();
    int push_prefix_operator();
    int reduce();
    int reduce_close_paren();
    int reduce_close_structure();
    int reduce_close_group();
    int reduce_postfix();
    int reduce_dms();
    int next_after_postfix();
    int finish();
    int complete() { return complete_operand(operand_, flags_); }
    int apply_top(int at_finish);
    int reduce_while_lower(const uint8_t* token);
    // Returns 0, which is also REDUCE_FAIL, so reduction steps and operand steps alike can return
    // it directly.
    int fail(uint16_t code) { return drop_and_fail(operand_, code); }
    // The operator applications, reported to a recording in progress.
    int apply_binary(const uint8_t* op, int at_finish) {
        // Operators have to be applied through these wrappers. A direct call of eval_apply_binary
        // or eval_apply_unary would leave a step out of a recording in progress.
        eval_rec_apply(PREPARED_BINARY, op, at_finish);
        return eval_apply_binary(operand_, context_, op, at_finish);
    }
    int apply_unary(const uint8_t* op) {
        eval_rec_apply(PREPARED_UNARY, op, 0);
        return eval_apply_unary(operand_, op);
    }
    int push_operand() {
        eval_rec_push();
        return eval_push_operand(operand_, context_);
    }
    int run_body();

    // Cursor and token buffer belong to the caller and are changed in place. A failed run does not
    // put them back, so they stay where the evaluation stopped.
    const uint8_t*& cursor_;
    uint8_t* token_;
    EvalOperand& operand_;
    EvalContext& context_;
    uint32_t flags_;
    uint8_t tag_ = 0;
};

int Evaluator::push_marker() {
    const uint32_t low = flags_ & 0xFF;
    uint8_t marker[TOKEN_BUFFER_SIZE] = {};
    // The tests form a priority order: integral, then solve, then GCD before LCM, then a plain
    // barrier for any other bit in the low byte. The POL flag counts only when the low byte is
    // zero, and without any of them no marker is pushed.
    if ((low & EVAL_FLAG_INTEGRAL_MARK) != 0) {
        if ((system_state.graph_eval_mode & NESTED_INTEGRAL_ALLOWED) == 0 &&
            count_tokens(context_.operators, 0x8D) > 0) {
            return eval_fail(operand_, CALC_ERR_SYNTAX);
        }
        marker[0] = 0x8D;
    } else if ((low & EVAL_FLAG_SOLVE_MARK) != 0) {
        marker[0] = 0x7F;
        marker[1] = 0x28;
    } else if ((low & (EVAL_FLAG_GCD_MARK | EVAL_FLAG_LCM_MARK)) != 0) {
        marker[0] = 0x7F;
        marker[1] = (low & EVAL_FLAG_GCD_MARK) != 0 ? 0x3C : 0x3D;
    } else if (low != 0) {
        marker[0] = TOK_BARRIER;
    } else if ((flags_ & EVAL_FLAG_POL_MARK) != 0) {
        if (count_tokens(context_.operators, 0x80) > POL_MARKS_MAX) {
            return eval_fail(operand_, CALC_ERR_STACK);
        }
        marker[0] = 0x80;
    } else {
        return 1;
    }
    if (eval_opstack_push(context_.operators, marker) == 0)
        return eval_fail(operand_, CALC_ERR_STACK);
    return 1;
}

int Evaluator::run() {
    // This counter only rises. operand_step compares it before and after the dispatch to learn
    // whether the operand started evaluations of its own, whereas eval_run_depth goes back down on
    // success and failure alike.
    ++eval_runs_started;
    ++eval_run_depth;
    const int result = run_body();
    --eval_run_depth;
    return result;
}

int Evaluator::run_body() {
    // These four values describe the context as the outer evaluation left it. They are put back
    // only on failure; after a success the context keeps the state that the reductions produced.
    const uint8_t saved_length = context_.operators.length;
    const uint8_t saved_capacity = context_.operators.capacity;
    const uint8_t saved_depth = context_.call_depth;
    const uint8_t saved_count = context_.entry_count;
    // The caller chooses the tag before the call. It is kept here because the operand is cleared
    // before each dispatch and has to get the same tag back every time.
    tag_ = operand_.tag;

    int result = 0;
    if (busy_check_break_paced() != 0) {
        operand_ = EvalOperand{};
        operand_.tag = tag_;
        eval_fail(operand_, CALC_ERR_BREAK);
    } else {
        operand_ = EvalOperand{};
        operand_.tag = tag_;
        if (tag_ > EVAL_TAG_SECOND) {
            eval_fail(operand_, CALC_ERR_SYNTAX);
        } else if (push_marker() != 0) {
            result = operand_step();
        }
    }
    if (result != 0) return 1;
    // Must come before entry_count is put back, since eval_release_stack reads that count to find
    // the entries this run added. With the order reversed it would see none, and their blocks
    // would stay allocated.
    eval_release_stack(context_, saved_count);
    context_.operators.length = saved_length;
    context_.operators.capacity = saved_capacity;
    context_.call_depth = saved_depth;
    context_.entry_count = saved_count;
    return 0;
}

// Step 3: an operand (with the prefix operators before it) and what follows it, until the
// expression ends. Iterative: every pass reads at least one token.
int Evaluator::operand_step() {
    for (;;) {
        tok_skip_plus(cursor_, token_);
        if (tok_starts_operand(token_) == 0) {
            if (push_prefix_operator() == 0) return 0;
            continue;
        }
        operand_ = EvalOperand{};
        operand_.tag = tag_;
        uint8_t operand_token[TOKEN_BUFFER_SIZE];
        // The dispatch moves token_ on to what follows the operand, so the recorder needs this
        // copy of the token the operand began with.
        std::memcpy(operand_token, token_, sizeof operand_token);
        const uint32_t runs_before = eval_runs_started;
        if (eval_dispatch_operand(operand_, cursor_, token_, context_, flags_) == 0) return 0;
        if (eval_recorder != nullptr) {
            eval_rec_operand(operand_token, operand_, eval_runs_started != runs_before);
        }
        if (tok_needs_implied_mul(token_, cursor_) == 0) return fail(CALC_ERR_SYNTAX);
        if (tok_is_expr_end(token_) != 0) return finish();
        if (tok_is_postfix_or_close(token_) != 0) {
            // A closing token may end the whole evaluation (REDUCE_DONE), with the token left in
            // the buffer for whoever opened the group. On REDUCE_CONTINUE a new token is in the
            // buffer, hence the second test for the expression end.
            const int reduced = reduce();
            if (reduced == REDUCE_FAIL) return 0;
            if (reduced == REDUCE_DONE) return complete();
            if (tok_is_expr_end(token_) != 0) return finish();
        }
        if (tok_is_binary_op(token_) != 0) {
            if (after_binary_operator() == 0) return 0;
            continue;
        }
        // Puts the operand on the value stack without adding an operator. The operator that later
        // joins it to the next operand has to be on the string already, as with a fraction token
        // pushed by push_prefix_operator.
        if (same_token(token_, TOK_OPERAND_PUSH)) {
            if (push_operand() == 0) return fail(CALC_ERR_STACK);
            clear_operand(operand_);
            tok_peek_prev(cursor_, token_);
            continue;
        }
        return fail(CALC_ERR_SYNTAX);
    }
}

// A binary operator (or an implied multiplication) after an operand: tighter operators are
// applied, the operator and the operand pushed, and the next operand's first token loaded.
int Evaluator::after_binary_operator() {
    uint8_t op[TOKEN_BUFFER_SIZE];
    std::memcpy(op, token_, sizeof op);
    // Pending operators use the current operand as their right side, so they must be applied
    // before it is pushed as the left side of the new operator.
    if (reduce_while_lower(op) == 0) return 0;
    if (eval_opstack_push(context_.operators, op) == 0) return fail(CALC_ERR_STACK);
    // If the push fails the stack has not taken the block over, so fail can still release it.
    // After a successful push clear_operand must follow, or a later failure would free the block a
    // second time.
    if (push_operand() == 0) return fail(CALC_ERR_STACK);
    clear_operand(operand_);
    // An implied multiplication has no token of its own in the text: the first token of the next
    // operand has been reached already. It is loaded again here, where tok_next would step past
    // it.
    if (op[0] == TOK_IMPLIED_MUL_TIGHT || op[0] == TOK_IMPLIED_MUL_LOOSE) {
        tok_peek_prev(cursor_, token_);
    } else {
        tok_next(cursor_, token_);
    }
    return 1;
}

// A token that does not start an operand: a prefix operator is pushed; anything else (an
// expression end included) is a Syntax ERROR.
int Evaluator::push_prefix_operator() {
    const bool off = basen_off();
    uint8_t op[TOKEN_BUFFER_SIZE];
    std::memcpy(op, token_, sizeof op);
    if ((op[0] == TOK_FRAC || op[0] == TOK_XROOT) && off && *cursor_ == TOK_STRUCT_NEXT) {
        // pushed as it stands: the structure that follows is its right operand
    } else if ((op[0] == TOK_STRUCT_FRAC && off) || same_token(op, TOK_STRUCT_FRAC_ALT)) {
        // Both structure fraction tokens go onto the string as TOK_FRAC, the form that
        // eval_should_reduce and reduce_close_structure test for.
        op[0] = TOK_FRAC;
        op[1] = 0;
    } else if (tok_is_prefix_function(op) == 0) {
        // Plain eval_fail is enough in this method, because the operand holds no block yet: it was
        // cleared at the start of the run or after the last push.
        return eval_fail(operand_, CALC_ERR_SYNTAX);
    }
    // Pushed without applying anything first: a prefix operator has no left operand, so the
    // operators below it are still waiting for their right side.
    if (eval_opstack_push(context_.operators, op) == 0) return eval_fail(operand_, CALC_ERR_STACK);
    tok_next(cursor_, token_);
    if (tok_is_expr_end(token_) != 0) return eval_fail(operand_, CALC_ERR_SYNTAX);
    return 1;
}

int Evaluator::apply_top(int at_finish) {
    uint8_t op[TOKEN_BUFFER_SIZE] = {};
    // The answer needs no check, because eval_should_reduce gives 0 only when the string is not
    // empty and its top is not a barrier.
    eval_opstack_pop(context_.operators, op);
    return apply_binary(op, at_finish);
}

// Applies the top operators while they bind at least as tightly as token.
int Evaluator::reduce_while_lower(const uint8_t* token) {
    while (eval_should_reduce(context_.operators, token) == 0) {
        if (apply_top(0) == 0) return 0;
    }
    return 1;
}

// Step 4: a postfix operator or closing token after an operand.
int Evaluator::reduce() {
    for (;;) {
        const uint8_t b = token_[0];
        int answer;
        if (b == TOK_CLOSE) {
            answer = reduce_close_paren();
        } else if ((b == TOK_STRUCT_CLOSE || b == TOK_STRUCT_END) && basen_off()) {
            answer = reduce_close_structure();
        } else if (b == ']' || b == '}' || ((b == 0xB4 || b == 0x94) && basen_off())) {
            return reduce_close_group();
        } else if (b == TOK_DMS) {
            answer = reduce_dms();
        } else {
            answer = reduce_postfix();
        }
        if (answer != REDUCE_AGAIN) return answer;
    }
}

// The token after a closed bracket.
int Evaluator::next_after_postfix() {
    tok_next(cursor_, token_);
    // A negate token directly behind a finished operand is refused here and in the other postfix
    // steps, and is not left for operand_step to read as a prefix.
    if (token_[0] == TOK_NEGATE) return fail(CALC_ERR_SYNTAX);
    if (tok_ends_postfix_chain(token_, cursor_) != 0) return REDUCE_CONTINUE;
    return REDUCE_AGAIN;
}

int Evaluator::reduce_close_paren() {
    uint8_t op[TOKEN_BUFFER_SIZE] = {};
    for (;;) {
        // For "(2+3)" the first pop gives the plus, which is applied, and the second gives the
        // opening bracket, which ends the loop. An empty string or a barrier means nothing in this
        // evaluation matches the bracket, hence the Syntax ERROR.
        if (eval_opstack_pop(context_.operators, op) == 0) return fail(CALC_ERR_SYNTAX);
        // The bracket closes a function's argument list. The run ends with the closing token still
        // in the buffer and the value in the operand.
        if (tok_is_paren_function_or_logab(op) != 0) return REDUCE_DONE;
        if (op[0] == TOK_OPEN) break;
        if (tok_is_prob_function(op) != 0) {
            if (apply_unary(op) == 0) return 0;
            break;
        }
        if (apply_binary(op, 0) == 0) return 0;
    }
    return next_after_postfix();
}

int Evaluator::reduce_close_structure() {
    const uint8_t closing = token_[0];
    uint8_t op[TOKEN_BUFFER_SIZE] = {};
    for (;;) {
        if (eval_opstack_pop(context_.operators, op) == 0) return fail(CALC_ERR_SYNTAX);
        // Has to precede the function test below. A function still waiting for its ')' when a
        // structure closes is refused here, while the exempt integral, solve, GCD and LCM markers
        // pass.
        if (eval_check_function_args(op, token_, operand_) == 0) return 0;
        if (tok_is_paren_function_or_logab(op) != 0) return REDUCE_DONE;
        if (op[0] == TOK_STRUCT_OPEN) break;
        if (op[0] == TOK_STRUCT_NEXT) {
            uint8_t below[TOKEN_BUFFER_SIZE] = {};
            // Only looks at the operator under the structure, and pops it only if it is one of the
            // listed functions or fractions that take this structure as their operand. Any other
            // operator stays pending for the normal precedence rules.
            if (eval_opstack_top(context_.operators, below) != 0) {
                const uint8_t f = below[0];
                const bool unary = f == 0x86 || f == 0x97 || f == 0xA5 || f == 0xB5;
                const bool binary = f == TOK_XROOT || f == TOK_FRAC;
                if (unary || binary) {
                    eval_opstack_pop(context_.operators, below);
                    const int ok = unary ? apply_unary(below) : apply_binary(below, 0);
                    if (ok == 0) return 0;
                }
            }
            break;
        }
        if (apply_binary(op, 0) == 0) return 0;
    }
    if (closing == TOK_STRUCT_CLOSE) {
        // A postfix operator right behind a closed structure applies to the whole tight group.
        uint8_t after[TOKEN_BUFFER_SIZE] = {};
        load_at_cursor(cursor_, after);
        if (tok_is_postfix_or_close(after) != 0 && tok_is_unit(after) == 0 &&
            tok_is_close_bracket(after) == 0) {
            const uint8_t group[TOKEN_BUFFER_SIZE] = {TOK_STRUCT_CLOSE, 0, 0};
            if (reduce_while_lower(group) == 0) return 0;
        }
    }
    tok_next(cursor_, token_);
    if (token_[0] == TOK_NEGATE) return fail(CALC_ERR_SYNTAX);
    if (token_[0] == TOK_STRUCT_OPEN && basen_off()) {
        // Another structure opens right behind this one. The pair 7F FF replaces it in the buffer
        // and is passed back to operand_step, so the opening code is not treated as a postfix
        // operator.
        token_[0] = 0x7F;
        token_[1] = 0xFF;
        return REDUCE_CONTINUE;
    }
    if (tok_ends_postfix_chain(token_, cursor_) != 0) return REDUCE_CONTINUE;
    return REDUCE_AGAIN;
}

// ']' and '}' (and their structure forms): everything down to this evaluation's bottom is
// applied; the closing token stays for the list or matrix handler.
int Evaluator::reduce_close_group() {
    uint8_t op[TOKEN_BUFFER_SIZE] = {};
    // The pop answers 0 at an empty string and at a barrier, and removes the barrier as it does
    // so. Operators of the outer evaluation below it are thus left alone.
    while (eval_opstack_pop(context_.operators, op) != 0) {
        if (eval_check_function_args(op, token_, operand_) == 0) return 0;
        if (apply_binary(op, 0) == 0) return 0;
    }
    return REDUCE_DONE;
}

int Evaluator::reduce_dms() {
    eval_rec_break();
    if (eval_apply_dms(operand_, cursor_, token_) == 0) return 0;
    if (token_[0] == TOK_NEGATE) return fail(CALC_ERR_SYNTAX);
    if (tok_ends_postfix_chain(token_, cursor_) != 0) return REDUCE_CONTINUE;
    // The mark just handled by eval_apply_dms may not be followed directly by a further one;
    // without this test REDUCE_AGAIN would start a second conversion on the result.
    if (token_[0] == TOK_DMS) return fail(CALC_ERR_SYNTAX);
    return REDUCE_AGAIN;
}

int Evaluator::reduce_postfix() {
    if (tok_is_unit(token_) != 0) {
        // Units have level 6, so pending operators of levels 0 to 6 are applied to the operand
        // before it is converted, while a looser one, such as level 8, waits for the converted
        // value.
        if (reduce_while_lower(token_) == 0) return 0;
        eval_rec_break();
        if (eval_read_unit_conversion(operand_, cursor_, token_) == 0) return 0;
    }
    if (apply_unary(token_) == 0) return 0;
    tok_next(cursor_, token_);
    if (token_[0] == TOK_NEGATE) return fail(CALC_ERR_SYNTAX);
    // Tested before the end of the chain, so that a closing bracket goes back to reduce and
    // reaches its own branch there.
    if (tok_is_close_bracket(token_) != 0) return REDUCE_AGAIN;
    if (tok_ends_postfix_chain(token_, cursor_) != 0) return REDUCE_CONTINUE;
    return REDUCE_AGAIN;  // a dms mark or the next postfix operator
}

// Step 5: the expression ended after an operand.
int Evaluator::finish() {
    uint8_t op[TOKEN_BUFFER_SIZE] = {};
    while (eval_opstack_pop(context_.operators, op) != 0) {
        if (eval_check_function_args(op, token_, operand_) == 0) return 0;
        // A function without its ')' is accepted at the expression end: popping its token closes
        // it, and the run completes with the value so far. Endings such as a comma were refused by
        // the check above.
        if (tok_is_paren_function_or_logab(op) != 0) break;
        if (apply_binary(op, 1) == 0) return 0;
    }
    return complete();
}

// Copies the 24 value bytes of the operand.
void operand_to_value(const EvalOperand& operand, CalcValue& out) {
    std::memcpy(out.bytes, operand.slot, sizeof out.bytes);
}

// The entries' common part: a fresh context, the break check armed, the first token loaded.
int evaluate_fresh(uint8_t* token, const uint8_t*& cursor, CalcValue& out, int take_first,
                   uint32_t flags) {
    EvalContext context{};
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    // Cleared at the start so that a flag left from an earlier evaluation cannot move the cursor
    // when this one fails.
    system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_CALL_ACTIVE);
    busy_arm_break();
    uint8_t local[TOKEN_BUFFER_SIZE] = {};
    if (take_first != 0) {
        tok_first(cursor, local);
    } else {
        std::memcpy(local, token, sizeof local);
    }
    if ((flags & EVAL_FLAG_OPEN_BRACKET) != 0) {
        const uint8_t open[TOKEN_BUFFER_SIZE] = {TOK_OPEN, 0, 0};
        // Pushed before eval_core saves the string length, so the bracket counts as outside the
        // run. A ')' in the text can then match it although no opening bracket was read.
        eval_opstack_push(context.operators, open);
    }
    EvalOperand operand{};
    const int ok = eval_core(cursor, local, operand, context, flags & ~EVAL_FLAG_OPEN_BRACKET);
    // Copied on failure too, so the caller finds the error value in out.
    operand_to_value(operand, out);
    std::memcpy(token, local, sizeof local);
    if (ok == 0 && (system_state.expression_flags & EVAL_STATE_CALL_ACTIVE) != 0) {
        // On a failure inside an active call the cursor goes back to the recorded outer call, if
        // there is one, in place of the point where the inner evaluation stopped.
        if (eval_outer_call_cursor != nullptr) cursor = eval_outer_call_cursor;
        system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_CALL_ACTIVE);
    }
    return ok;
}

}  // namespace

// --- Entries -----------------------------------------------------------------------------------

int eval_core(const uint8_t*& cursor, uint8_t* token, EvalOperand& operand, EvalContext& context,
              uint32_t flags) {
    Evaluator evaluator(cursor, token, operand, context, flags);
    return evaluator.run();
}

int eval_complete_result(EvalOperand& operand, uint32_t flags) {
    return complete_operand(operand, flags);
}

int eval_at_cursor(uint8_t* token, CalcValue& out, const uint8_t*& cursor, int take_first) {
    return evaluate_fresh(token, cursor, out, take_first, EVAL_FLAGS_ANY_RESULT);
}

int eval_at_cursor_opts(uint8_t* token, const uint8_t*& cursor, CalcValue& out, int take_first,
                        uint32_t flags) {
    return evaluate_fresh(token, cursor, out, take_first, flags);
}

int eval_to_value(uint8_t* token, EvalContext& context, CalcValue& out, uint32_t flags,
                  const uint8_t*& cursor) {
    EvalOperand operand{};
    // Runs in the caller's context, so it neither arms the break check nor starts with an empty
    // stack as evaluate_fresh does. The flags decide which marker separates it from operators
    // already pending.
    const int ok = eval_core(cursor, token, operand, context, flags);
    operand_to_value(operand, out);
    return ok;
}

// --- Value stack -------------------------------------------------------------------------------

int eval_push_value(const EvalOperand& operand, EvalContext& context) {
    const bool pair = needs_pair(operand.slot[0]);
    const int entries = pair ? 2 : 1;
    // A paired value needs room for two entries and is refused as a whole otherwise, so half a
    // pair is never left on the stack.
    if (context.entry_count + entries > EVAL_VALUE_SLOTS) return 0;
    int slot = slots_below(context, context.entry_count);
    context.slot[slot] = operand.slot[0];
    context.entry_tag[context.entry_count++] = EVAL_TAG_PLAIN;
    if (pair) {
        BcdNumber second{};
        if (number_is_error(operand.slot[0])) {
            // For an error only the first slot matters. The second is pushed as zeros plus the
            // mark, which keeps the pair complete for eval_pop_value without copying stale bytes.
            second.bytes[0] = PAIR_MARK;
        } else {
            second = operand.slot[1];
            second.bytes[0] |= PAIR_MARK;
        }
        context.slot[slot + 1] = second;
        context.entry_tag[context.entry_count++] = EVAL_TAG_PLAIN;
    }
    return 1;
}

int eval_push_values(const EvalOperand& operand, EvalContext& context) {
    const uint8_t tag = operand.tag;
    if (tag != EVAL_TAG_FIRST && tag != EVAL_TAG_SECOND) return 0;
    if (context.entry_count >= EVAL_VALUE_SLOTS) return 0;
    const int slot = slots_below(context, context.entry_count);
    for (int i = 0; i <= tag; ++i) context.slot[slot + i] = operand.slot[i];
    context.entry_tag[context.entry_count++] = tag;
    return 1;
}

int eval_push_operand(const EvalOperand& operand, EvalContext& context) {
    return operand.tag == EVAL_TAG_PLAIN ? eval_push_value(operand, context)
                                         : eval_push_values(operand, context);
}

int eval_pop_value(EvalOperand& operand, EvalContext& context) {
    const int count = context.entry_count;
    if (count < 1 || count > EVAL_VALUE_SLOTS || context.entry_tag[count - 1] != EVAL_TAG_PLAIN) {
        return 0;
    }
    const int top = slots_below(context, count) - 1;
    BcdNumber upper = context.slot[top];
    operand = EvalOperand{};
    if ((upper.bytes[0] & PAIR_MARK) == 0) {
        operand.slot[0] = upper;
        context.entry_count = static_cast<uint8_t>(count - 1);
        return 1;
    }
    // The top slot claims to be the second half, so the entry below must be plain and carry the
    // mark as well. If not, the pop fails with the entry count unchanged, though the operand has
    // already been cleared.
    if (count < 2 || context.entry_tag[count - 2] != EVAL_TAG_PLAIN ||
        !needs_pair(context.slot[top - 1])) {
        return 0;
    }
    // Only the second slot loses the mark, as only that one had it added by the push; the first
    // gets back exactly the bytes it was pushed with.
    upper.bytes[0] &= static_cast<uint8_t>(~PAIR_MARK);
    operand.slot[0] = context.slot[top - 1];
    operand.slot[1] = upper;
    context.entry_count = static_cast<uint8_t>(count - 2);
    return 1;
}

int eval_pop_values(EvalOperand& operand, EvalContext& context) {
    const int count = context.entry_count;
    if (count < 1 || count > EVAL_VALUE_SLOTS) return 0;
    const uint8_t tag = context.entry_tag[count - 1];
    if (tag != EVAL_TAG_FIRST && tag != EVAL_TAG_SECOND) return 0;
    const int first = slots_below(context, count - 1);
    operand = EvalOperand{};
    for (int i = 0; i <= tag; ++i) operand.slot[i] = context.slot[first + i];
    operand.tag = tag;
    context.entry_count = static_cast<uint8_t>(count - 1);
    return 1;
}

int eval_pop_operand(EvalOperand& operand, EvalContext& context) {
    const int count = context.entry_count;
    if (count < 1 || count > EVAL_VALUE_SLOTS) return 0;
    switch (context.entry_tag[count - 1]) {
        case EVAL_TAG_PLAIN:
            return eval_pop_value(operand, context);
        case EVAL_TAG_FIRST:
        case EVAL_TAG_SECOND:
            return eval_pop_values(operand, context);
        default:
            return 0;
    }
}

// --- Operator string ---------------------------------------------------------------------------

int eval_opstack_push(OperatorString& ops, const uint8_t* token) {
    // A structure code brings its own space: with capacity and length both 20 it raises the
    // capacity to 21 and fits, while an ordinary one-byte token would be refused. The pop lowers
    // the capacity again.
    if (is_structure_code(token[0]) && ops.capacity < 255) ++ops.capacity;
    const int capacity = ops.capacity < 255 ? ops.capacity : 255;
    const int needed = str_is_lead_byte(token[0]) ? 2 : 1;
    if (ops.length + needed > capacity) return 0;
    if (needed == 2) ops.tokens[ops.length++] = token[1];
    ops.tokens[ops.length++] = token[0];
    return 1;
}

int eval_opstack_top(const OperatorString& ops, uint8_t* token) {
    if (ops.length == 0) return 0;
    token_before(ops, ops.length, token);
    return 1;
}

int eval_opstack_pop(OperatorString& ops, uint8_t* token) {
    if (ops.length == 0) return 0;
    ops.length = static_cast<uint8_t>(token_before(ops, ops.length, token));
    if (is_structure_code(token[0]) && ops.capacity > 0) --ops.capacity;
    // A barrier is removed but reported like an empty string, which ends the callers' loops at the
    // bottom of their own evaluation. eval_opstack_top, in contrast, answers 1 for a barrier, so
    // its users must test for it.
    return token[0] == TOK_BARRIER ? 0 : 1;
}

int eval_op_precedence(const uint8_t* token) {
    const uint8_t b = token[0];
    if (b == TOK_OPEN || b == TOK_QUOTE ||
        ((b == TOK_STRUCT_OPEN || b == TOK_STRUCT_NEXT) && basen_off())) {
        return LEVEL_OPEN;
    }
    // Must stand before the level tables, where some of these function tokens would get an
    // ordinary level or 254 and could be applied as binary operators.
    if (tok_is_paren_function_or_logab(token) != 0 || tok_is_prob_function(token) != 0) {
        return LEVEL_OPEN;
    }
    if (tok_is_unit(token) != 0) return 6;
    if (b == 0x7F) {
        switch (token[1]) {
            case 0x54:
                return 5;
            case 0xB0:
                return 10;
            case 0xB1:
            case 0xB4:
                return 11;
            case 0xBC:
            case 0xBD:
                return 7;
            default:
                return 3;
        }
    }
    if (b < 0x80) return is_relation_code(b) ? 9 : 3;
    if (str_is_lead_byte(b)) return LEVEL_NONE;
    return level_of_one_byte(b);
}

int eval_should_reduce(const OperatorString& ops, const uint8_t* token) {
    uint8_t top[TOKEN_BUFFER_SIZE] = {};
    // An answer of 1 means the top stays pending and 0 means it is to be applied first. At the
    // bottom, at a barrier or at an opening token there is nothing to apply.
    if (eval_opstack_top(ops, top) == 0 || top[0] == TOK_BARRIER) return 1;
    const int top_level = eval_op_precedence(top);
    if (top_level == LEVEL_OPEN) return 1;
    const int new_level = eval_op_precedence(token);
    if (token[0] == TOK_FRAC) {
        // A fraction directly on a fraction waits, so the later one is worked out first. With a
        // fraction on top, any other incoming token applies it unless that token has level 0.
        if (top[0] == TOK_FRAC) return 1;
        return new_level < top_level ? 1 : 0;
    }
    if (top[0] == TOK_FRAC) return new_level == 0 ? 1 : 0;
    // With 0x89 (level 8) pending and 0xA9 (level 7) incoming, 7 < 8 leaves 0x89 waiting. The
    // other way round 0xA9 is applied first. Equal levels also give 0, so such operators are
    // applied from left to right.
    return new_level < top_level ? 1 : 0;
}

int eval_check_function_args(const uint8_t* op, const uint8_t* ending, EvalOperand& operand) {
    const uint16_t code = tok_code(op);
    if (code == 0x8D || code == 0x7F28 || code == 0x7F3C || code == 0x7F3D) return 1;
    int smallest = 0;
    int largest = 0;
    // Only whether the token has an entry in the table matters here; the two counts are not
    // compared with anything.
    if (eval_token_arg_counts(op, smallest, largest) == 0) return 1;
    const uint8_t e = ending[0];
    bool refused = e == TOK_COMMA || e == '}' || e == ']';
    if (basen_off() && (e == TOK_STRUCT_CLOSE || e == TOK_STRUCT_SEP || e == 0x94 || e == 0xB4)) {
        refused = true;
    }
    if (!refused) return 1;
    return drop_and_fail(operand, CALC_ERR_SYNTAX);
}

// --- Temporary blocks --------------------------------------------------------------------------

void eval_release_stack(EvalContext& context, int from) {
    const int count =
        context.entry_count > EVAL_VALUE_SLOTS ? EVAL_VALUE_SLOTS : context.entry_count;
    int slot = slots_below(context, from < 0 ? 0 : from);
    for (int i = from < 0 ? 0 : from; i < count; ++i) {
        const uint8_t tag = context.entry_tag[i];
        if (tag != EVAL_TAG_PLAIN) {
            slot += entry_slots(tag);
            continue;
        }
        // Both halves are joined into one 24-byte value and released once. The loop then skips the
        // second entry, which would otherwise be taken for a value of its own.
        const bool pair = needs_pair(context.slot[slot]) && i + 1 < count &&
                          context.entry_tag[i + 1] == EVAL_TAG_PLAIN;
        CalcValue value{};
        std::memcpy(value.bytes, context.slot[slot].bytes, 12);
        if (pair) std::memcpy(value.bytes + 12, context.slot[slot + 1].bytes, 12);
        eval_value_release(value);
        std::memcpy(context.slot[slot].bytes, value.bytes, 12);
        slot += pair ? 2 : 1;
        if (pair) ++i;
    }
}

void eval_value_release(CalcValue& value) {
    value_free(value);
}

void eval_operand_release(EvalOperand& operand) {
    // Non-plain operands are left untouched, just as eval_release_stack steps over non-plain
    // entries.
    if (operand.tag != EVAL_TAG_PLAIN) return;
    CalcValue value = value_eval_operand_value(operand);
    if (value_is_list_or_matrix(value) == 0) return;
    eval_value_release(value);
    std::memcpy(operand.slot, value.bytes, sizeof value.bytes);
}

int eval_fail(EvalOperand& operand, uint16_t code) {
    // Overwrites the operand without freeing anything; where it may hold a list or matrix block,
    // drop_and_fail is the one to use.
    value_eval_set_error(operand, code);
    return 0;
}

namespace {
// Holds a single code, with 0 for none: a second raise replaces the first, and taking the code
// clears it, so each warning is delivered at most once.
uint8_t pending_warning = 0;
}  // namespace

void eval_warning_raise(uint8_t code) {
    pending_warning = code;
}

void eval_warning_clear() {
    pending_warning = 0;
}

uint8_t eval_warning_take() {
    const uint8_t code = pending_warning;
    pending_warning = 0;
    return code;
}
