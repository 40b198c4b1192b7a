// Recording and replaying the evaluator's work on one expression.
#include "eval/eval_prepared.h"

#include <cstring>

#include "base/busy.h"
#include "base/calc_string.h"
#include "base/system_state.h"
#include "eval/eval_apply.h"
#include "eval/eval_memo.h"
#include "eval/eval_operands.h"
#include "eval/eval_variables.h"
#include "eval/token_cursor.h"

// Turns one expression's evaluation into a list of steps and runs that list in place of the text
// on later calls. While evaluate_text has a recorder installed, the eval_rec_ functions append
// steps to the expression's program or mark it broken; replay then walks the steps with one
// current operand and the context's value stack. The expression's state decides which way
// eval_expr_prepared goes, and a replay that fails falls back to the text. Recorder and run depth
// are globals, so nested evaluations are told apart by depth alone.
uint32_t eval_runs_started = 0;
int eval_run_depth = 0;

// Steps are accepted only while eval_run_depth equals depth; once broken is set, nothing more is
// appended and the program is not used.
struct EvalRecorder {
    PreparedProgram* program;
    int depth;
    bool broken;
};

EvalRecorder* eval_recorder = nullptr;

namespace {

// An expression leaves EXPR_NOT_RECORDED once, for one of the other two states; nothing here moves
// it back.
enum ExprState : uint8_t {
    EXPR_NOT_RECORDED = 0,
    EXPR_PREPARED = 1,
    EXPR_TEXT_ONLY = 2,
};

constexpr uint8_t RECORD_ATTEMPTS = 3;
constexpr uint8_t TOKEN_PI = 0xD0;
constexpr uint8_t TOKEN_ANS = 0xC0;
constexpr uint8_t TOKEN_R = 0xCD;
constexpr uint8_t TOKEN_THETA = 0xCE;
constexpr uint8_t TOKEN_X_ALT = 0x90;

// What a re-called operand handler finds behind its token.
constexpr uint8_t kEndOfText[4] = {0, 0, 0, 0};

// Deeper runs add no steps of their own: their effect must already lie in the outer operand, or
// the recording must be broken.
bool recording_here() {
    return eval_recorder != nullptr && !eval_recorder->broken &&
           eval_run_depth == eval_recorder->depth;
}

PreparedStep* next_step() {
    PreparedProgram& p = *eval_recorder->program;
    // With 160 steps stored, the next request breaks the recording and yields null, so callers
    // must test the pointer before filling the step.
    if (p.count >= PREPARED_MAX_STEPS) {
        eval_recorder->broken = true;
        return nullptr;
    }
    PreparedStep* step = &p.steps[p.count++];
    *step = PreparedStep{};
    return step;
}

bool is_literal_start(uint8_t b) {
    return (b >= '0' && b <= '9') || b == TOK_POINT || b == TOK_EXP_MARK;
}

// One-byte operands whose handler reads a variable or a constant and nothing else.
bool is_variable_operand(const uint8_t* token) {
    const uint8_t b = token[0];
    return (b >= 'A' && b <= 'Z') || b == TOKEN_X_ALT || b == TOKEN_PI || b == TOKEN_ANS ||
           b == TOKEN_R || b == TOKEN_THETA;
}

// A letter whose operand handler only reads the variable: behind the end of the text it names
// no spreadsheet cell, and unlike X, Y and T no graph function restricts it.
bool is_plain_letter(uint8_t b) {
    return b >= 'A' && b <= 'Z' && b != 'T' && b != 'X' && b != 'Y';
}

// eval_apply_unary through the kept results.
int apply_unary(EvalOperand& operand, const uint8_t* op) {
    if (!eval_memo_unary_kept(op)) return eval_apply_unary(operand, op);
    // The application overwrites operand in place, so the input is copied first to serve as the
    // key under which the result is kept.
    const EvalOperand in = operand;
    uint32_t slot = EVAL_MEMO_NO_SLOT;
    if (eval_memo_find(op, nullptr, in, operand, slot)) return 1;
    const int ok = eval_apply_unary(operand, op);
    // A failed application leaves an error value in operand, which must not be kept as a result.
    if (ok != 0) eval_memo_keep(slot, op, nullptr, in, operand);
    return ok;
}

// eval_apply_binary through the kept results: the left operand popped here as it does, and what
// is not a binary operator applied as it applies it (the structure codes are not kept).
int apply_binary(EvalOperand& operand, EvalContext& context, const uint8_t* op, int at_finish) {
    // Power is tested first, so a token that both tests accept is treated as a binary operator; a
    // token that neither accepts bypasses the kept results.
    const bool power = eval_memo_binary_kept(op);
    const bool function = !power && eval_memo_unary_kept(op);
    if (!power && !function) return eval_apply_binary(operand, context, op, at_finish);
    if (tok_is_binary_op(op) == 0) {
        // A prefix function reduced by the operator that follows it.
        if (function) return apply_unary(operand, op);
        return eval_apply_binary(operand, context, op, at_finish);
    }
    // With an empty value stack there is no left operand to look up, so eval_apply_binary decides
    // the outcome.
    if (!power || context.entry_count == 0) {
        return eval_apply_binary(operand, context, op, at_finish);
    }
    EvalOperand left{};
    if (eval_pop_operand(left, context) == 0) {
        // The right operand is released before eval_fail puts the error value in its place.
        eval_operand_release(operand);
        return eval_fail(operand, CALC_ERR_SYNTAX);
    }
    const EvalOperand right = operand;
    uint32_t slot = EVAL_MEMO_NO_SLOT;
    if (eval_memo_find(op, &left, right, operand, slot)) return 1;
    // Copied before the application, so the key holds the left value as it was popped.
    const EvalOperand kept_left = left;
    const int ok = eval_apply_binary_value(op, operand, left);
    if (ok != 0) eval_memo_keep(slot, op, &kept_left, right, operand);
    return ok;
}

// Runs the steps in order until one fails. For example CONST 2, PUSH, OPERAND A, BINARY + with A =
// 3: 2 goes onto the stack, 3 becomes the current operand, and the operator takes 2 as its left
// side and leaves 5. Answers 1 with the result in operand, or 0 with the error value.
int replay(const PreparedProgram& program, EvalContext& context, EvalOperand& operand,
           uint32_t flags) {
    ++eval_runs_started;
    operand = EvalOperand{};
    // Leaving here needs no unwinding, since nothing has been pushed yet.
    if (busy_check_break_paced() != 0) return eval_fail(operand, CALC_ERR_BREAK);
    eval_memo_begin();
    // The context may be the caller's and already hold entries; a failure must unwind to this
    // count, not to zero.
    const uint8_t saved_count = context.entry_count;
    int ok = 1;
    for (int i = 0; i < program.count && ok != 0; ++i) {
        const PreparedStep& step = program.steps[i];
        switch (step.kind) {
            case PREPARED_CONST:
                operand = EvalOperand{};
                // The slot bytes are enough, because recording refuses operands whose tag is not
                // plain.
                std::memcpy(operand.slot, step.value.bytes, sizeof step.value.bytes);
                break;
            case PREPARED_OPERAND: {
                operand = EvalOperand{};
                if (is_plain_letter(step.token[0])) {
                    // What its handler does, read directly: the most frequent operand.
                    CalcValue v{};
                    ok = eval_alpha_value(v, step.token[0]);
                    // Copied on failure too, so that whatever eval_alpha_value left in v reaches
                    // the operand before the loop ends.
                    std::memcpy(operand.slot, v.bytes, sizeof v.bytes);
                    break;
                }
                // The handler takes a writable token buffer, while the recorded step must stay
                // unchanged for the next replay.
                uint8_t token[TOKEN_BUFFER_SIZE] = {step.token[0], step.token[1], step.token[2]};
                const uint8_t* cursor = kEndOfText;
                ok = eval_dispatch_operand(operand, cursor, token, context, flags);
                break;
            }
            case PREPARED_PUSH:
                if (eval_push_operand(operand, context) == 0) {
                    eval_operand_release(operand);
                    ok = eval_fail(operand, CALC_ERR_STACK);
                } else {
                    // The value now lives on the stack, so the operand is blanked rather than
                    // released.
                    operand = EvalOperand{};
                }
                break;
            case PREPARED_BINARY:
                ok = apply_binary(operand, context, step.token, step.at_finish);
                break;
            case PREPARED_UNARY:
                ok = apply_unary(operand, step.token);
                break;
            default:
                ok = eval_fail(operand, CALC_ERR_SYNTAX);
                break;
        }
    }
    // Completion runs only when every step succeeded, and its own failure goes through the same
    // unwinding below.
    if (ok != 0) ok = eval_complete_result(operand, flags);
    if (ok == 0) {
        eval_release_stack(context, saved_count);
        context.entry_count = saved_count;
    }
    return ok;
}

// One evaluation from the text, recorded into the expression's prepared form when it can be.
int evaluate_text(CalcExpr& expr, const uint8_t*& cursor, uint8_t* token, CalcValue& out,
                  EvalContext* context, uint32_t flags, bool record) {
    cursor = expr.start;
    std::memcpy(token, expr.first, TOKEN_BUFFER_SIZE);
    auto* program = reinterpret_cast<PreparedProgram*>(expr.prepared);
    // One above the current depth: the level at which the evaluation started below reports its
    // steps.
    EvalRecorder recorder{program, eval_run_depth + 1, false};
    EvalRecorder* outer = eval_recorder;
    if (record) {
        // Drops the steps left by an earlier attempt that failed partway.
        program->count = 0;
        program->flags = flags;
        eval_recorder = &recorder;
    }
    const int ok = context != nullptr ? eval_to_value(token, *context, out, flags, cursor)
                                      : eval_at_cursor_opts(token, cursor, out, 0, flags);
    // Restored before any return, since recorder is a local and the global must not outlive it.
    eval_recorder = outer;
    if (!record) return ok;
    // Tested before ok: a broken recording may still belong to a successful evaluation, whose
    // result is returned while the incomplete program is discarded.
    if (recorder.broken) {
        expr.state = EXPR_TEXT_ONLY;
    } else if (ok != 0) {
        // The end position and end token are kept because a replay reads no text and must still
        // leave the caller where parsing would have.
        program->end_offset = static_cast<uint32_t>(cursor - expr.start);
        std::memcpy(program->end_token, token, sizeof program->end_token);
        expr.state = EXPR_PREPARED;
    } else if (++expr.attempts >= RECORD_ATTEMPTS) {
        expr.state = EXPR_TEXT_ONLY;
    }
    return ok;
}

}  // namespace

void eval_rec_operand(const uint8_t* token, const EvalOperand& operand, bool nested) {
    if (!recording_here()) return;
    if (nested || operand.tag != EVAL_TAG_PLAIN || token[0] == 0x7F || token[0] == 0xF7 ||
        token[0] == 0xF9 || str_is_lead_byte(token[0])) {
        eval_rec_break();
        return;
    }
    // A literal stores its value because it is the same each time; a variable stores its token, so
    // that each replay reads the value current at that moment.
    if (is_literal_start(token[0])) {
        if (PreparedStep* step = next_step()) {
            step->kind = PREPARED_CONST;
            std::memcpy(step->value.bytes, operand.slot, sizeof step->value.bytes);
        }
    } else if (is_variable_operand(token)) {
        if (PreparedStep* step = next_step()) {
            step->kind = PREPARED_OPERAND;
            std::memcpy(step->token, token, sizeof step->token);
        }
    } else {
        eval_rec_break();
    }
}

void eval_rec_push() {
    if (!recording_here()) return;
    if (PreparedStep* step = next_step()) step->kind = PREPARED_PUSH;
}

void eval_rec_apply(PreparedStepKind kind, const uint8_t* op, int at_finish) {
    if (!recording_here()) return;
    // A fraction looks at the operators still pending, which a replay does not keep.
    if (op[0] == TOK_FRAC || op[0] == TOK_STRUCT_FRAC) {
        eval_rec_break();
        return;
    }
    if (PreparedStep* step = next_step()) {
        step->kind = kind;
        std::memcpy(step->token, op, sizeof step->token);
        step->at_finish = static_cast<uint8_t>(at_finish);
    }
}

void eval_rec_break() {
    // Uses >= where recording_here uses ==: a break reported from a nested run also spoils the
    // outer recording.
    if (eval_recorder != nullptr && eval_run_depth >= eval_recorder->depth) {
        eval_recorder->broken = true;
    }
}

int eval_expr_prepared(CalcExpr& expr, const uint8_t*& cursor, uint8_t* token, CalcValue& out,
                       EvalContext* context, uint32_t flags) {
    // With this flag set the expression is read from its text and its state stays as it is, even
    // if a program is already recorded.
    const bool preparable = (flags & EVAL_FLAG_OPEN_BRACKET) == 0;
    if (!preparable || expr.state == EXPR_TEXT_ONLY) {
        return evaluate_text(expr, cursor, token, out, context, flags, false);
    }
    if (expr.state != EXPR_PREPARED) {
        return evaluate_text(expr, cursor, token, out, context, flags, true);
    }
    const auto& program = *reinterpret_cast<const PreparedProgram*>(expr.prepared);
    EvalOperand operand{};
    int ok = 0;
    if (context != nullptr) {
        ok = replay(program, *context, operand, flags);
    } else {
        // Without a caller's context the replay gets a value stack of its own, which lasts for
        // this call only.
        EvalContext fresh{};
        fresh.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
        system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_CALL_ACTIVE);
        busy_arm_break();
        ok = replay(program, fresh, operand, flags);
    }
    if (ok == 0) {
        // Parsed again so that the cursor stands where the text's evaluation stops.
        return evaluate_text(expr, cursor, token, out, context, flags, false);
    }
    // Reached only after success, so out, cursor and token are not touched by a replay that
    // failed.
    std::memcpy(out.bytes, operand.slot, sizeof out.bytes);
    cursor = expr.start + program.end_offset;
    std::memcpy(token, program.end_token, sizeof program.end_token);
    return ok;
}

bool eval_expr_is_prepared(const CalcExpr& expr) {
    return expr.state == EXPR_PREPARED;
}
